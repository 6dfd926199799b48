#!/usr/bin/env python3
"""Summary tables (Markdown) of a bench_workfiles JSON result."""
import json
import re
import subprocess
import sys


def machine():
    try:
        out = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
    except OSError:
        return "unknown machine"
    fields = dict(re.findall(r"^([^:]+):\s*(.*)$", out, re.M))
    model = fields.get("Model name", "?")
    cpus = fields.get("CPU(s)", "?")
    cores = fields.get("Core(s) per socket", "?")
    threads = fields.get("Thread(s) per core", "?")
    return f"{model}, {cpus} CPUs ({cores} cores per socket, {threads} threads per core)"


def main(path):
    data = json.load(open(path))
    ctx = data.get("context", {})
    print(f"Machine: {machine()}; run {ctx.get('date', '?')}, load average "
          f"{', '.join(f'{x:.1f}' for x in ctx.get('load_avg', []))}\n")
    loads = [b for b in data["benchmarks"] if b["name"].startswith("Load/")]
    if loads:
        print("| file | channels | records | file MB | work files MB | bytes per record and channel | load s | baseline s "
              "| ratio (median) | ratio min .. max | pairs | peak MB | baseline peak MB |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
        for b in loads:
            m = re.search(r"Load/(\w+)/ch:(\d+)/text:\d/records:(\d+)", b["name"])
            if not m or b.get("error_occurred"):
                print(f"| {b['name']} | failed: {b.get('error_message', '')} |")
                continue
            print(f"| {m.group(1)} | {m.group(2)} | {int(m.group(3)):,} | {b['file_MB']:.1f} | {b['work_MB']:.1f} | "
                  f"{b['work_B_per_rec_ch']:.2f} | {b['load_s']:.3f} | {b['baseline_s']:.3f} | {b['ratio']:.2f} | "
                  f"{b['ratio_min']:.2f} .. {b['ratio_max']:.2f} | {int(b['pairs'])} | {b['peak_MB']:.1f} | "
                  f"{b['baseline_peak_MB']:.1f} |")
        print()
    reads = [b for b in data["benchmarks"] if not b["name"].startswith("Load/")]
    if reads:
        by = {}
        for b in reads:
            m = re.search(r"^(\w+/\w+)/records:(\d+)", b["name"])
            if m:
                by.setdefault(m.group(1), {})[int(m.group(2))] = b["real_time"] * {"us": 1, "ms": 1000, "ns": 0.001}[b["time_unit"]]
        sizes = sorted({n for d in by.values() for n in d})
        print("| reader (72 channels, 1920 px), µs per call | " + " | ".join(f"{n:,} records" for n in sizes) + " |")
        print("|---|" + "---:|" * len(sizes))
        for name, d in by.items():
            print(f"| {name} | " + " | ".join(f"{d[n]:.0f}" if n in d else "" for n in sizes) + " |")


if __name__ == "__main__":
    main(sys.argv[1])
