ADD	ST [CONTACTS.DB
	EV X=MESSAGE("A visitor was added to the contacts table.")
	RE
