#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Lists the engine's functions that can be on the stack when it waits.

The page's engine is linked with ASYNCIFY told to instrument only the
functions of src/backends/browser/page_waits.txt (ASYNCIFY_ONLY): the
functions that can be on the stack when the engine waits in page_wait. Left to
itself, ASYNCIFY would instrument every function that calls through a pointer
(a record of procedures, a dispatch table, and every call that exceptions may
leave, which emscripten makes through the function table with its invoke_*
imports), which nearly doubles the engine's size. A function missing from the
list traps ("unreachable", "null function") or freezes the page when the engine
waits under it.

This reads the call graph of the engine linked without ASYNCIFY and with its
function names (the zephyra_web_calls target) in binaryen's text form
(wasm-dis), and follows every call back from page_wait: direct calls; an
invoke_* with a constant table slot, to the function in that slot; and a call
through a pointer, to every function of the program's own in the table with
that signature. Calls through pointers in the C and C++ libraries are not
followed: they call back only allocation handlers, comparators, stream writers
and destructors, none of which waits. Prints the functions so found, one
pattern a line (the name with its parameters as a wildcard: emscripten reads
'.' as a space, and a comma would split the list).

Usage: list-page-waits.py ENGINE.wasm               prints the list
       list-page-waits.py ENGINE.wasm --check LIST  fails if LIST misses one
"""
import re
import subprocess
import sys
from collections import defaultdict

HEADER = """\
# SPDX-License-Identifier: GPL-2.0-or-later
# The functions of the page's engine that can be on the stack when it waits
# in page_wait, which ASYNCIFY alone instruments (src/browser.cmake passes
# them as ASYNCIFY_ONLY; lines starting with '#' are left out). Made by scripts/list-page-waits.py from the engine's call graph;
# make it again after a change of the engine's call paths with
#   cmake --build --preset web --target zephyra_web_calls
#   scripts/list-page-waits.py build/web/calls/zephyra.wasm \\
#       > src/backends/browser/page_waits.txt
# (scripts/test-web.sh checks that no such function is missing).
"""

INVOKE_TYPES = {'v': [], 'i': ['i32'], 'j': ['i64'], 'f': ['f32'], 'd': ['f64']}


def unescape(name):
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name[1:])


class Module:
    """The parts of a module's text that make its call graph."""

    def __init__(self, lines):
        self.types = {}
        self.imports = {}
        self.signatures = {}
        self.bodies = defaultdict(list)
        self.table = []
        current = None
        for line in lines:
            if line.startswith(' (type '):
                match = re.match(r' \(type (\$\S+) \(func(.*)\)\)$', line)
                self.types[match.group(1)] = self.signature(match.group(2), r'\(param ([^)]*)\)')
            elif line.startswith(' (import '):
                match = re.match(r' \(import "[^"]*" "([^"]*)" \(func (\$\S+)', line)
                if match:
                    self.imports[match.group(2)] = match.group(1)
            elif line.startswith(' (elem '):
                self.table = re.findall(r'\$(?:[^ \\)]|\\.)+', line.split(')', 1)[1])
            elif line.startswith(' (func '):
                match = re.match(r' \(func (\$\S+)(.*)$', line)
                current = match.group(1)
                self.signatures[current] = self.signature(match.group(2), r'\(param \$\S+ (\S+?)\)')
            elif line.startswith(' ('):
                current = None
            elif current:
                self.bodies[current].append(line.strip())

    @staticmethod
    def signature(text, param_pattern):
        params = ' '.join(re.findall(param_pattern, text)).split()
        results = ' '.join(re.findall(r'\(result ([^)]*)\)', text)).split()
        return (params, results)

    def slot_holders(self, signature):
        return [f for f in self.table if self.signatures.get(f) == signature and is_own(f)]

    def calls(self, function):
        """Yields the callees of each call the function's body makes."""
        body = self.bodies[function]
        for index, line in enumerate(body):
            indirect = re.match(r'\(call_indirect \(type (\$\S+)\)', line)
            if indirect and is_own(function):
                for callee in self.slot_holders(self.types[indirect.group(1)]):
                    yield callee
            call = re.match(r'\(call (\$[^ )]+)', line)
            if not call:
                continue
            field = self.imports.get(call.group(1), '')
            if not field.startswith('invoke_'):
                yield call.group(1)
                continue
            slot = re.match(r'\(i32\.const (\d+)\)', body[index + 1]) if index + 1 < len(body) else None
            if slot:
                yield self.table[int(slot.group(1)) - 1]
            elif is_own(function):
                letters = field[len('invoke_'):]
                signature = (sum((INVOKE_TYPES[c] for c in letters[1:]), []), INVOKE_TYPES[letters[0]])
                for callee in self.slot_holders(signature):
                    yield callee


def is_own(function):
    """A function of the program's own, not of the C or C++ libraries."""
    name = unescape(function)
    head = name.replace('(anonymous namespace)', '').split('(', 1)[0]
    return (name.startswith(('zephyra::', 'zephyra_', '(anonymous namespace)::', 'main'))
            and 'std::' not in head)


def callers_of(module, start):
    callers = defaultdict(set)
    for function in module.bodies:
        for callee in module.calls(function):
            callers[callee].add(function)
    seen, pending = set(), [start]
    while pending:
        for caller in callers[pending.pop()]:
            if caller not in seen:
                seen.add(caller)
                pending.append(caller)
    return seen


def pattern(function):
    """The name as emscripten's list reads it: the parameters a wildcard (so a
    list without commas), '.' (read as a space) one too."""
    name = unescape(function)
    depth = 0
    for index in range(len(name) - 1, -1, -1):
        depth += {')': 1, '(': -1}.get(name[index], 0)
        if name[index] == '(' and depth == 0 and not name.startswith('(anonymous', index):
            suffix = '*' if name[index:].rstrip(')') != name[index:] and not name.endswith(')') else ''
            name = name[:index] + '(*)' + suffix
            break
    return re.sub(r'[.,#?]', '*', name)


def main():
    wasm = sys.argv[1]
    text = subprocess.run(['wasm-dis', wasm], check=True, capture_output=True, text=True).stdout
    module = Module(text.splitlines())
    if '$page_wait' not in module.imports:
        sys.exit(f'{wasm}: no page_wait import (is it the engine linked with its names?)')
    needed = callers_of(module, '$page_wait')
    patterns = sorted({pattern(f) for f in needed})
    if len(sys.argv) == 4 and sys.argv[2] == '--check':
        with open(sys.argv[3], encoding='utf-8') as listed:
            present = {line.strip() for line in listed if not line.startswith('#')}
        missing = [p for p in patterns if p not in present]
        for name in missing:
            print(f'{sys.argv[3]}: missing {name}', file=sys.stderr)
        if missing:
            sys.exit('Make the list again as its first lines say.')
        return
    sys.stdout.write(HEADER + ''.join(p + '\n' for p in patterns))


if __name__ == '__main__':
    main()
