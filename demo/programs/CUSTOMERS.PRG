START	CREATE [.MEM]
	EV NAME_1="Ada Lovelace":CITY_1="London"
	EV NAME_2="Grace Hopper":CITY_2="New York"
	EV NAME_3="Alan Turing":CITY_3="Manchester"
	EV COUNT=3
	STORE [CUSTOMERS.MEM]
	GET [CUSTOMERS.MEM]
	QUIT
