#!/usr/bin/env python3
"""Where a process's resident memory lies, from saved copies of /proc/PID/smaps: the main
heap, malloc's thread arenas (each one's owner is found with gdb: `p thread_arena` per
thread), thread stacks, other anonymous memory (large malloc blocks, the JS heap, GL
buffers), shared memory, and libraries split into their clean pages (code, read-only
data) and private dirty ones. One column per file; the largest libraries follow.
Usage: smaps_breakdown.py APP.smaps [BASELINE.smaps ...]"""
import collections
import re
import sys

ARENA = 64 << 20  # glibc reserves each thread arena as an aligned 64 MiB block


def mappings(path):
    result, current = [], None
    for line in open(path):
        head = re.match(r'^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$', line)
        if head:
            current = dict(start=int(head[1], 16), end=int(head[2], 16), perms=head[3], name=head[4].strip())
            result.append(current)
        elif current is not None and line.rstrip().endswith('kB'):
            key, _, value = line.partition(':')
            current[key] = int(value.split()[0])
    return result


def kind(maps, i):
    m = maps[i]
    name = m['name']
    before = maps[i - 1] if i else None
    if name == '[heap]':
        return 'malloc main heap'
    if name.startswith('[stack'):
        return 'main thread stack'
    if name.startswith('['):
        return 'other ' + name
    if name == '':
        if m['perms'].startswith('---'):
            return 'reserved (guard pages)'
        if m['start'] % ARENA == 0:
            return 'malloc thread arenas'
        if before and before['name'] == '' and before['perms'].startswith('---') and before['end'] == m['start'] \
                and before['end'] - before['start'] <= 65536 and m['end'] - m['start'] <= 16 << 20:
            return 'thread stacks'
        return 'other anonymous (large malloc blocks, JS heap, GL buffers)'
    if name.startswith(('/memfd:', '/SYSV', '/dev/shm')):
        return 'shared memory'
    base = name.rsplit('/', 1)[-1]
    if '.so' in base:
        return 'lib:' + base
    return 'mapped files'


def breakdown(path):
    maps = mappings(path)
    groups, libraries = collections.Counter(), collections.Counter()
    for i, m in enumerate(maps):
        k = kind(maps, i)
        rss, dirty = m.get('Rss', 0), m.get('Private_Dirty', 0)
        if k.startswith('lib:'):
            groups['libraries: clean pages'] += rss - dirty
            groups['libraries: private dirty'] += dirty
            libraries[k[4:]] += rss
        else:
            groups[k] += rss
    groups['TOTAL'] = sum(m.get('Rss', 0) for m in maps)
    return groups, libraries


def main(paths):
    tables = [breakdown(p) for p in paths]
    names = [p.rsplit('/', 1)[-1].split('.')[0][:12] for p in paths]
    print('%-62s' % '' + ''.join('%13s' % n for n in names))
    for index in (0, 1):
        keys = set().union(*(t[index] for t in tables))
        first = tables[0][index]
        ordered = sorted(keys, key=lambda k: (k == 'TOTAL', -first[k]))
        if index == 1:
            print('largest libraries:')
            ordered = ordered[:12]
        for k in ordered:
            if all(t[index][k] < 52 for t in tables):  # under 0.05 MiB everywhere
                continue
            print('  %-60s' % k[:60] + ''.join('%13.1f' % (t[index][k] / 1024) for t in tables))


if __name__ == '__main__':
    main(sys.argv[1:])
