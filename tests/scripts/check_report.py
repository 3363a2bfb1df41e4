"""The checks' report: one line per group of problems, then the tally line
"N passed, M failed" that the test command counts."""


def report(groups):
    """groups: (name, problems) pairs. Prints them; 1 when any failed, else 0."""
    failed = 0
    for name, problems in groups:
        print(("[  OK  ] " if not problems else "[ FAIL ] ") + name)
        for p in problems:
            print("         " + p)
        failed += bool(problems)
    print(f"{len(groups) - failed} passed, {failed} failed")
    return 1 if failed else 0
