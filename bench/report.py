"""Prints the benchmark table of bench/run.sh from Google Benchmark JSON files."""
import json
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(paths):
    """Each benchmark's median (or only) run, by name."""
    runs, medians = {}, {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for b in json.load(f)["benchmarks"]:
                name = b["run_name"]
                if b.get("run_type") == "aggregate":
                    if b.get("aggregate_name") == "median":
                        medians[name] = b
                else:
                    runs.setdefault(name, b)
    runs.update(medians)
    return runs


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


def shown(runs, name_or_counter):
    v = value(runs, name_or_counter)
    if v is None:
        return "missing"
    if name_or_counter.endswith("@real"):
        return f"{v:.4g} ms"
    if "@" in name_or_counter:
        return f"{v:.4g}"
    rate = runs[name_or_counter].get("bytes_per_second")
    return f"{v:.4g} ms" + (f" ({rate / 1e6:.0f} MB/s)" if rate else "")


def main(targets, paths):
    runs = load(paths)
    rows = [("figure", "ours", "baseline", "ratio", "target", "met")]
    with open(targets, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            figure, ours, baseline, rule, target = line.rstrip("\n").split("\t")
            goal = float(target)
            o = value(runs, ours)
            b = None if rule == "time" else value(runs, baseline)
            if o is None or (rule != "time" and b is None):
                rows.append((figure, shown(runs, ours), shown(runs, baseline), "-", target, "missing"))
                continue
            if rule == "faster":
                ratio, met, goal_text = b / o, b / o >= goal, f">= {target}x"
            elif rule == "within":
                ratio, met, goal_text = o / b, o / b <= goal, f"<= {target}x"
            elif rule == "time":
                ratio, met, goal_text = None, o <= goal, f"<= {target} ms"
            else:
                raise SystemExit(f"{targets}: unknown rule {rule!r}")
            rows.append((figure, shown(runs, ours), "-" if rule == "time" else shown(runs, baseline),
                         "-" if ratio is None else f"{ratio:.2f}x", goal_text, "yes" if met else "NO"))
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for i, r in enumerate(rows):
        print("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |")
        if i == 0:
            print("|" + "|".join("-" * (w + 2) for w in widths) + "|")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
