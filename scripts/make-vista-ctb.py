#!/usr/bin/env python3
"""Writes data/vista.ctb, the country table of the record engine: the Hungarian
alphabetical order of the CP1250 letters.

Format (CP1250 text): the first line "ignorecase", then one line per letter: the letter
at column 0, its other-case form at column 2, the digit 0 at column 4 and its sort
string at columns 6 and 7. The engine ranks the letters by their sort strings (letters
with equal strings compare equal) and compares characters without a line, such as digits
and punctuation, by their lower-case codes; a character without a line against a letter
compares with the letter's first sort character.

Every letter has its own sort string: the base letter alone, an accented form the base
letter followed by a digit. So a < á < b, e < é, i < í, o < ó < ö < ő and u < ú < ü < ű;
the other accented letters of the code page follow the Hungarian ones of their base
letter. Capitals carry capital sort strings, so the exact comparison keeps the case apart
and the comparison without case (ignorecase) puts a capital beside its small letter.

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
    """(letter, other-case letter, sort string) in alphabetical order, small letters first."""
    out = []
    for base in 'abcdefghijklmnopqrstuvwxyz':
        for case in (str.lower, str.upper):
            b = case(base)
            out.append((b, b.swapcase(), b))
            for digit, letter in enumerate(ACCENTED.get(base, ''), start=1):
                if letter == 'ß':
                    if case is str.upper:
                        continue  # no capital form in the code page
                    out.append((letter, letter, b + '9'))
                    continue
                letter = case(letter)
                out.append((letter, letter.swapcase(), b + str(digit)))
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
