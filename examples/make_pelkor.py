#!/usr/bin/env python3
"""Writes Pelkor.txt, the example daily-values file of tirval.

Pelkor Creek is an invented gauging station; its discharge is made up from a
seasonal curve, storms and noise, with a fixed seed so that the file comes
out the same every time. The layout is that of a tab-separated daily-values
download: comment lines, the agency_cd column-name line, the column-format
line, then one line per day with a qualifier column. A few days have no
value, and four winters hold a stretch of ice-affected days whose value is
left empty with "Ice" as the qualifier, so the table tirval makes of the file
shows incomplete months beside complete ones.

Run it from this folder: python3 make_pelkor.py
"""

import datetime
import math
import random

SITE = "05399870"
FIRST_DAY = datetime.date(1950, 10, 1)
LAST_DAY = datetime.date(1990, 9, 30)

# Ice-affected stretches (first and last day) and single days without a value.
ICE = [
    (datetime.date(1956, 12, 28), datetime.date(1957, 2, 9)),
    (datetime.date(1967, 1, 4), datetime.date(1967, 1, 30)),
    (datetime.date(1978, 12, 15), datetime.date(1979, 3, 2)),
    (datetime.date(1983, 2, 1), datetime.date(1983, 2, 17)),
]
MISSING = [
    datetime.date(1953, 7, 14),
    datetime.date(1962, 4, 3),
    datetime.date(1962, 4, 4),
    datetime.date(1971, 8, 22),
    datetime.date(1988, 6, 30),
]
# Days whose line is not in the file at all, as after a recorder failure.
ABSENT = [datetime.date(1974, 10, 9), datetime.date(1974, 10, 10), datetime.date(1974, 10, 11)]

HEADER = f"""# ---------------------------------- WARNING ----------------------------------------
# The data you have obtained from this automated database are an invented
# example. They describe no real stream and may not be used as measurements.
#
# File-format description: tab-separated columns, one line per day.
#
# retrieved: 2012-02-14 10:21:33 EST
#
# Data for the following 1 site(s) are contained in this file
#    USGS {SITE} PELKOR CREEK NEAR VANDERHOLT
# -----------------------------------------------------------------------------------
#
# Data provided for site {SITE}
#    DD parameter statistic   Description
#    01   00060     00003     Discharge, cubic feet per second (Mean)
#
# Data-value qualification codes included in this output:
#     A  Approved for publication -- Processing and review completed.
#     e  Value has been estimated.
#     Ice  Ice affected
#
agency_cd\tsite_no\tdatetime\t01_00060_00003\t01_00060_00003_cd
5s\t15s\t20d\t14n\t10s
"""


def discharge(day, state, rng):
    """Mean daily discharge in cubic feet per second: a spring high flow, a
    late-summer low flow, storm peaks that recede, and noise."""
    season = math.cos(2 * math.pi * (day.timetuple().tm_yday - 110) / 365.25)
    base = 62 + 48 * season
    if rng.random() < 0.025:
        state["storm"] += rng.uniform(80, 900)
    state["storm"] *= 0.78
    value = max(0.4, base * rng.uniform(0.9, 1.1) + state["storm"])
    if value < 10:
        return f"{value:.1f}"
    if value < 100:
        return f"{value:.0f}" if rng.random() < 0.7 else f"{value:.1f}"
    return f"{value:.0f}"


def main():
    rng = random.Random(1950)
    state = {"storm": 0.0}
    lines = [HEADER]
    day = FIRST_DAY
    while day <= LAST_DAY:
        value = discharge(day, state, rng)
        code = "A:e" if rng.random() < 0.01 else "A"
        if any(first <= day <= last for first, last in ICE):
            value, code = "", "Ice"
        elif day in MISSING:
            value, code = "", ""
        if day not in ABSENT:
            lines.append(f"USGS\t{SITE}\t{day.isoformat()}\t{value}\t{code}\n")
        day += datetime.timedelta(days=1)
    with open("Pelkor.txt", "w", newline="\n") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main()
