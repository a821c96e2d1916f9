#!/usr/bin/env python3
"""Flags the co_await shapes that GCC 12 miscompiles (await_shapes.cpp beside this file shows them):
an await in a statement with a conditional operator, or inside a braced initialiser.

  check_awaits.py DIR...             prints file:line for each such await; exits 1 when any is found
  check_awaits.py --self-test FILE   checks the check on await_shapes.cpp: every line marked
                                     "miscompiled" is flagged and no line marked "correct:" is,
                                     unless it also says "flagged"
"""
import re, sys, pathlib

BLOCK_BEFORE = re.compile(r'(\)|;|\{|\}|\belse|\bdo|\btry|:|\bconst|\bnoexcept|\boverride|\bmutable)\s*$')

def strip(text):
    # Blank out comments, string and char literals, keeping offsets and newlines.
    out, i, n = list(text), 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i); j = n if j < 0 else j
            for k in range(i, j): out[k] = ' '
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2); j = n if j < 0 else j + 2
            for k in range(i, j):
                if text[k] != '\n': out[k] = ' '
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(')' + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            for k in range(i, j):
                if text[k] != '\n': out[k] = ' '
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            for k in range(i, min(j + 1, n)):
                if text[k] != '\n': out[k] = ' '
            i = j + 1
        else:
            i += 1
    return ''.join(out)

def is_block_brace(src, pos):
    before = src[max(0, pos - 300):pos].rstrip()
    if not before or BLOCK_BEFORE.search(before):
        return True
    # A lambda or function with a trailing return type: "-> QCoro::Task<T> {".
    return bool(re.search(r'->\s*[\w:<>, *&]+$', before))

def matching_open(src, close):
    depth, i = 0, close
    while i > 0:
        i -= 1
        if src[i] == '}': depth += 1
        elif src[i] == '{':
            if depth == 0: return i
            depth -= 1
    return None

def statement_bounds(src, pos):
    depth, i = 0, pos
    while i > 0:
        i -= 1
        c = src[i]
        if c in ')]': depth += 1
        elif c in '([': depth = max(depth - 1, 0) if depth else depth
        elif c == '}':
            if depth == 0:
                k = matching_open(src, i)
                if k is None or is_block_brace(src, k): break
                i = k
                continue
            depth += 1
        elif c == '{':
            if depth == 0 and is_block_brace(src, i): break
            depth = max(depth - 1, 0)
        elif c == ';' and depth == 0: break
    start = i + 1
    depth, j = 0, pos
    while j < len(src):
        c = src[j]
        if c in '([{': depth += 1
        elif c in ')]}':
            if depth == 0: break
            depth -= 1
        elif c == ';' and depth == 0: break
        j += 1
    return start, j

def enclosing_initializer(src, pos):
    depth, i = 0, pos
    while i > 0:
        i -= 1
        c = src[i]
        if c in ')]}': depth += 1
        elif c in '([':
            if depth: depth -= 1
        elif c == '{':
            if depth: depth -= 1
            elif is_block_brace(src, i): return False
            else: return True
        elif c == ';' and depth == 0: return False
    return False

def check(path):
    text = path.read_text(encoding='utf-8', errors='replace')
    if 'co_await' not in text:
        return []
    src = strip(text)
    found = []
    for m in re.finditer(r'\bco_await\b', src):
        p = m.start()
        line = src.count('\n', 0, p) + 1
        s, e = statement_bounds(src, p)
        stmt = src[s:e]
        # Outside literals and comments, '?' only stands for the conditional operator.
        if '?' in stmt:
            found.append((line, 'co_await in a statement with a conditional operator'))
        elif enclosing_initializer(src, p):
            found.append((line, 'co_await inside a braced initialiser'))
    return found

def main(roots):
    bad = 0
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('*')):
            if path.suffix in ('.cpp', '.h') and path.is_file():
                for line, why in check(path):
                    print(f'{path}:{line}: {why}')
                    bad += 1
    return 1 if bad else 0

def self_test(path):
    flagged = {line for line, _ in check(pathlib.Path(path))}
    lines = pathlib.Path(path).read_text(encoding='utf-8').splitlines()
    failures = 0
    for number, text in enumerate(lines, 1):
        must = 'miscompiled' in text and 'case ' in text
        may = 'flagged' in text
        if must and number not in flagged:
            print(f'{path}:{number}: miscompiled shape not flagged'); failures += 1
        if not must and not may and number in flagged:
            print(f'{path}:{number}: correct shape flagged'); failures += 1
    print(f'{len(flagged)} flagged, {failures} wrong')
    return 1 if failures or not flagged else 0

if __name__ == '__main__':
    if sys.argv[1:2] == ['--self-test']:
        sys.exit(self_test(sys.argv[2]))
    sys.exit(main(sys.argv[1:] or ['app']))
