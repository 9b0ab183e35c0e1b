"""The reference for bench_csv: Python's csv module writing the same million rows, floats as repr."""
import csv
import math
import os
import sys
import tempfile
import time


def skincap(raw):
    f = 40000000 * (raw / 268435456)
    w = (2 * math.pi) * f
    return round(1000000000000 * (1 / ((470 * 1e-6) * (w * w))) - 47, 6)


rows = []
for i in range(1000000):
    raw = 6300000 + (i * 7919) % 800000
    rows.append({"PressureLevel": "Level %d" % (i % 7), "PressureValue": i % 500,
                 "SensorData": raw, "Total Capacitance (pF)": skincap(raw)})

best = math.inf
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "readings.csv")
    for _ in range(3):
        start = time.perf_counter()
        with open(path, "w", newline="", encoding="utf-8") as out:
            writer = csv.DictWriter(out, fieldnames=list(rows[0]), lineterminator=os.linesep)
            writer.writeheader()
            writer.writerows(rows)
        best = min(best, time.perf_counter() - start)
print("python_csv_seconds=%.3f" % best)
sys.exit(0)
