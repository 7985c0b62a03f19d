// The datalog pages are added here.
