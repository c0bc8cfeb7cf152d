"""Prints the link order of the App library's start-up code: the functions that callgrind
saw run in the library, run by run and each once, then the compiled data of every QML
file whose compiled bindings ran (the engine reads the whole file's data when it loads it).
Usage: startup_code_order.py LIBRARY CALLGRIND_OUT...
"""
import re
import subprocess
import sys

# callgrind names each object and function once in full, later by its number alone.
NAMED = re.compile(r"^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$")
QML_FILE = re.compile(r"QmlCacheGeneratedCode(\d+_0x5f_Korvanta_\w+?_qml)")


def functions_run(path, library):
    objects, functions, current, ran = {}, {}, "", []
    with open(path, errors="replace") as lines:
        for line in lines:
            match = NAMED.match(line.rstrip("\n"))
            if not match:
                continue
            kind, number, name = match.groups()
            table = objects if kind in ("ob", "cob") else functions
            if name:
                table[number] = name
            if kind == "ob":
                current = objects.get(number, "")
            elif kind == "fn" and current.endswith("/" + library):
                ran.append(functions[number])
    return ran


def main():
    library_path, outputs = sys.argv[1], sys.argv[2:]
    library = library_path.rsplit("/", 1)[-1]
    symbols = set(subprocess.run(["nm", library_path], capture_output=True, text=True,
                                 check=True).stdout.split())
    order, seen = [], set()
    for output in outputs:
        for name in functions_run(output, library):
            # Unnamed code (an address) cannot be placed by name.
            if name not in seen and name in symbols:
                seen.add(name)
                order.append(name)
    files = dict.fromkeys(match.group(1) for match in map(QML_FILE.search, order) if match)
    for unit in files:
        data = f"_ZN21QmlCacheGeneratedCode{unit}7qmlDataE"
        if data in symbols:
            order.append(data)
    print("\n".join(order))


if __name__ == "__main__":
    main()
