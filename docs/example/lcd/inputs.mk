# The inputs of the include files, as cadrimo-calc takes them. Change one and `make` writes the
# include files again and assembles the firmware with them.
PROJECT = All LCD
XTAL = 10
IF = 10.7
EXPECTED = 100000000
OBSERVED = 100000310
# The predivider ratio N of LCD:N (empty: the project's own).
PREDIVIDER =
