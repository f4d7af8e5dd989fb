# The inputs of the include files, as cadrimo-calc takes them. Change one and `make` writes the
# include files again and assembles the firmware with them.
PROJECT = All LED
XTAL = 4
IF = 10.7
EXPECTED = 100000000
OBSERVED = 100000310
