// The datalog commands are added here.
