"""Prints the benchmark table of bench/run.sh from Google Benchmark JSON files."""
import json
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(paths):
    """Each benchmark's median (or only) run, by name, and the error of each
    benchmark that failed (a failed one has no figures)."""
    runs, medians, errors = {}, {}, {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for b in json.load(f)["benchmarks"]:
                name = b["run_name"]
                if b.get("error_occurred"):
                    errors.setdefault(name, b.get("error_message", "failed"))
                elif b.get("run_type") == "aggregate":
                    if b.get("aggregate_name") == "median":
                        medians[name] = b
                else:
                    runs.setdefault(name, b)
    runs.update(medians)
    return runs, errors


def value(runs, name_or_counter):
    """The CPU time in ms of a benchmark, its wall-clock time as NAME@real, or a
    counter given as NAME@COUNTER."""
    name, _, counter = name_or_counter.partition("@")
    b = runs.get(name)
    if b is None:
        return None
    if counter == "real":
        return b["real_time"] * TO_MS[b["time_unit"]]
    if counter:
        return b.get(counter)
    return b["cpu_time"] * TO_MS[b["time_unit"]]


def file_bytes(runs, name_or_counter):
    """The size of the file a benchmark worked on: its file_bytes counter."""
    b = runs.get(name_or_counter.partition("@")[0])
    return None if b is None else b.get("file_bytes")


def per_byte(runs, name_or_counter):
    """A value divided by its benchmark's file size (see value)."""
    v, size = value(runs, name_or_counter), file_bytes(runs, name_or_counter)
    return None if v is None or not size else v / size


def ms(v):
    return f"{v:.0f} ms" if v >= 1000 else f"{v:.4g} ms"


def shown(runs, name_or_counter):
    v = value(runs, name_or_counter)
    if v is None:
        return "missing"
    if name_or_counter.endswith("@real"):
        return ms(v)
    if name_or_counter.endswith("_bytes"):
        return f"{v / 1e6:.4g} MB"
    if "@" in name_or_counter:
        return f"{v:.4g}"
    rate = runs[name_or_counter].get("bytes_per_second")
    return ms(v) + (f" ({rate / 1e6:.0f} MB/s)" if rate else "")


def shown_per_byte(runs, name_or_counter):
    v = per_byte(runs, name_or_counter)
    if v is None:
        return "missing"
    if name_or_counter.endswith("_bytes"):
        return f"{v:.3g} B per file byte"
    return f"{v * 1e6:.4g} ms/MB"


def main(targets, paths):
    runs, errors = load(paths)
    rows = [("figure", "ours", "baseline", "ratio", "target", "met")]
    with open(targets, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            figure, ours, baseline, rule, target = line.rstrip("\n").split("\t")
            goal = float(target)
            measure, show = (per_byte, shown_per_byte) if rule == "perbyte" else (value, shown)
            o = measure(runs, ours)
            b = None if rule == "time" else measure(runs, baseline)
            if o is None or (rule != "time" and b is None):
                rows.append((figure, show(runs, ours), show(runs, baseline), "-", target, "missing"))
                continue
            if rule == "faster":
                ratio, met, goal_text = b / o, b / o >= goal, f">= {target}x"
            elif rule in ("within", "perbyte"):
                ratio, met, goal_text = o / b, o / b <= goal, f"<= {target}x"
            elif rule == "time":
                ratio, met, goal_text = None, o <= goal, f"<= {target} ms"
            else:
                raise SystemExit(f"{targets}: unknown rule {rule!r}")
            rows.append((figure, show(runs, ours), "-" if rule == "time" else show(runs, baseline),
                         "-" if ratio is None else f"{ratio:.2f}x", goal_text, "yes" if met else "NO"))
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for i, r in enumerate(rows):
        print("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |")
        if i == 0:
            print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    # Why a figure is missing: the benchmarks that failed, with their error.
    for name, message in sorted(errors.items()):
        print(f"failed: {name}: {message}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
