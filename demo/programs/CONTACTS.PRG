ADD	ST [CONTACTS.DB
	GE #0[CONTACTS.DB
	EV X=MESSAGE("A visitor was added to the contacts table.")
	RE
