#!/usr/bin/env python3
"""Writes data/vista.ctb, the country table of the record engine: the Hungarian
alphabetical order of the CP1250 letters.

Format (CP1250 text): the first line "ignorecase", then one line per accented letter: the
letter at column 0, its other-case form at column 2, the digit 0 at column 4 and its sort
string at columns 6 and 7. The engine ranks the letters that have a line by their sort
strings (letters with equal strings compare equal) and compares characters without a line,
the plain letters, digits and punctuation, by their lower-case codes; a character without a
line against one with a line compares with the first sort character of that line, and on
equal ones the character with the line is the larger when its sort string has a second
character.

So the plain letters need no line: they compare by their lower-case forms, without regard
to case. An accented letter gets the sort string of its base letter followed by a digit:
a < á < b, e < é, i < í, o < ó < ö < ő and u < ú < ü < ű; the other accented letters of the
code page follow the Hungarian ones of their base letter. A capital gets the same (small)
sort string as its small letter, so that the exact table and the table without case give
one order, in which letter case does not separate words (alma < Béla < cukor), as the
"ignorecase" line asks. Capital sort strings would rank every capital before every small
letter in the exact table, the order the engine keeps its keys in.

Usage: make-vista-ctb.py [output file]   (default: data/vista.ctb of the repository)
"""
import os
import sys

# Accented letters after each base letter, in the order they sort there.
ACCENTED = {
    'a': 'áâăäą',
    'c': 'ćčç',
    'd': 'ďđ',
    'e': 'éëěę',
    'i': 'íî',
    'l': 'ĺľł',
    'n': 'ńň',
    'o': 'óöőô',
    'r': 'ŕř',
    's': 'śšşß',
    't': 'ťţ',
    'u': 'úüűů',
    'y': 'ý',
    'z': 'źžż',
}


def entries():
    """(letter, other-case letter, sort string) of the accented letters, in alphabetical order."""
    out = []
    for base in 'abcdefghijklmnopqrstuvwxyz':
        for digit, letter in enumerate(ACCENTED.get(base, ''), start=1):
            if letter == 'ß':
                out.append((letter, letter, base + '9'))  # no capital form in the code page
                continue
            key = base + str(digit)
            out.append((letter, letter.upper(), key))
            out.append((letter.upper(), letter, key))
    return out


def table():
    lines = ['ignorecase']
    for letter, other, key in entries():
        lines.append('%s %s 0 %s' % (letter, other, key))
    return '\n'.join(lines) + '\n'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'data', 'vista.ctb')
    data = table().encode('cp1250')
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


if __name__ == '__main__':
    main()
