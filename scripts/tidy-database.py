#!/usr/bin/env python3
"""tidy-database.py SOURCE TARGET: writes the compile database SOURCE again
as TARGET without the entries that would give clang-tidy the same check
twice. clang-tidy checks a file once for each entry it has; a file that two
targets compile (the renderer and its scalar build) has two. An entry is
left out when an earlier one for the same file has the same options but for
its defines (-D, -U) and the same text after preprocessing: defines act only
through the preprocessor, so the check would see the same code under the
same options. Where the text differs (the scalar build's own paths), or
cannot be had, the entry stays."""
import hashlib
import json
import os
import subprocess
import shlex
import sys


def arguments(entry):
    return shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])


# The compiler's options, without the compiler, -c and the output.
def options(entry):
    kept, skip = [], False
    for a in arguments(entry)[1:]:
        if skip:
            skip = False
        elif a == "-o":
            skip = True
        elif a != "-c":
            kept.append(a)
    return kept


def same_check_key(entry):
    args = options(entry)
    run = subprocess.run(["clang++", *args, "-E", "-Wno-unknown-warning-option"], cwd=entry["directory"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
    if run.returncode != 0:
        return ("unpreprocessed", id(entry))
    return (hashlib.sha256(run.stdout).hexdigest(), tuple(a for a in args if not a.startswith(("-D", "-U"))))


def main(source, target):
    with open(source, encoding="utf-8") as f:
        entries = json.load(f)
    count = {}
    for entry in entries:
        count[entry["file"]] = count.get(entry["file"], 0) + 1
    seen, kept = set(), []
    for entry in entries:
        if count[entry["file"]] > 1:
            key = (entry["file"], same_check_key(entry))
            if key in seen:
                continue
            seen.add(key)
        kept.append(entry)
    with open(target + ".new", "w", encoding="utf-8") as f:
        json.dump(kept, f, indent=1)
    os.replace(target + ".new", target)
    print(f"tidy database: {len(kept)} of {len(entries)} entries")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
