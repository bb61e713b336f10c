#!/usr/bin/python3
"""Prints the test table of bank account and tax numbers, judged by python-stdnum.

Each line: kind <TAB> number <TAB> oracle's verdict (1/0) <TAB> the verdict the program must give.
Kinds: iban (an IBAN), huacct (a Hungarian account of 16 or 24 digits), vat (an EU tax number).
The random numbers come from a fixed seed, so every run checks the same table."""
import random
import re
import sys

from stdnum import iban
from stdnum.eu import vat
from stdnum.util import get_cc_module

rng = random.Random(20261217)
out = []


def emit(kind, number, oracle, expect):
    out.append('%s\t%s\t%d\t%d' % (kind, number, 1 if oracle else 0, 1 if expect else 0))


EU = ['AT', 'BE', 'BG', 'CY', 'CZ', 'DE', 'DK', 'EE', 'ES', 'FI', 'FR', 'GR', 'HR', 'HU', 'IE', 'IT',
      'LT', 'LU', 'LV', 'MT', 'NL', 'PL', 'PT', 'RO', 'SE', 'SI', 'SK']


def hu_block(n):
    """n random digits followed by the 9-7-3-1 check digit (the weights repeat from the first)."""
    w = [9, 7, 3, 1]
    d = [rng.randrange(10) for _ in range(n)]
    s = sum(x * w[i % 4] for i, x in enumerate(d))
    return ''.join(map(str, d)) + str((10 - s % 10) % 10)


def with_check(cc, bban):
    num = bban + cc + '00'
    val = int(''.join(str(int(c, 36)) for c in num))
    return '%s%02d%s' % (cc, 98 - val % 97, bban)


def random_bban(struct):
    out = ''
    for count, kind in re.findall(r'(\d+)!?([anc])', struct):
        for _ in range(int(count)):
            if kind == 'n':
                out += rng.choice('0123456789')
            elif kind == 'a':
                out += rng.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ')
            else:
                out += rng.choice('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ')
    return out


def iban_valid(number):
    return iban.is_valid(number, check_country=False)


for cc in EU:
    struct = iban._ibandb.info(cc + '00')[0][1]['bban']
    for _ in range(12):
        if cc == 'HU':
            bban = hu_block(7) + hu_block(15)
        else:
            bban = random_bban(struct)
        number = with_check(cc, bban)
        emit('iban', number, iban_valid(number), iban_valid(number))
        # The paper form with blanks is the same number.
        spaced = ' '.join(number[i:i + 4] for i in range(0, len(number), 4))
        emit('iban', spaced, iban_valid(spaced), iban_valid(spaced))
        # One digit changed: the check digits catch it.
        pos = rng.choice([i for i in range(4, len(number)) if number[i].isdigit()])
        repl = rng.choice([c for c in '0123456789' if c != number[pos]])
        broken = number[:pos] + repl + number[pos + 1:]
        emit('iban', broken, iban_valid(broken), iban_valid(broken))
        # Two digits swapped in the check digits, a character too many or too few.
        if number[2] != number[3]:
            swapped = number[:2] + number[3] + number[2] + number[4:]
            emit('iban', swapped, iban_valid(swapped), iban_valid(swapped))
        emit('iban', number + '0', iban_valid(number + '0'), False)
        emit('iban', number[:-1], iban_valid(number[:-1]), False)
# An unknown country, and letters in place of the check digits.
emit('iban', with_check('QQ', '12345678901234'), False, False)
emit('iban', 'DEAB370400440532013000', False, False)

# Hungarian accounts: a bank part of 8 digits and an account part of 8 or 16 digits, each closed
# by its check digit (an account part of 16 digits whose halves pass on their own is one of them),
# then one digit changed in a part.
def hu_account():
    r = rng.random()
    if r < 0.35:
        return hu_block(7) + hu_block(7)
    if r < 0.7:
        return hu_block(7) + hu_block(15)
    return hu_block(7) + hu_block(7) + hu_block(7)


def middle_ok(acct):
    return sum(int(d) * [9, 7, 3, 1][i % 4] for i, d in enumerate(acct[8:16])) % 10 == 0


for _ in range(30):
    acct = hu_account()
    full = acct if len(acct) == 24 else acct + '00000000'
    emit('huacct', acct, iban_valid(with_check('HU', full)), True)
    dashed = '-'.join(acct[i:i + 8] for i in range(0, len(acct), 8))
    emit('huacct', dashed, True, True)
    pos = rng.randrange(len(acct))
    broken = acct[:pos] + str((int(acct[pos]) + 1 + rng.randrange(9)) % 10) + acct[pos + 1:]
    # A changed digit makes its block's weighted sum miss a multiple of 10 (weights 9, 7, 3, 1
    # change the sum by a non-multiple of 10 for every digit change).
    emit('huacct', broken, False, False)
# Long accounts whose middle 8 digits fail on their own while the 16-digit account part passes:
# valid, as accounts and as IBANs.
kept = 0
while kept < 5:
    acct = hu_block(7) + hu_block(15)
    if middle_ok(acct):
        continue
    emit('huacct', acct, iban_valid(with_check('HU', acct)), True)
    emit('iban', with_check('HU', acct), iban_valid(with_check('HU', acct)), True)
    kept += 1
# An IBAN whose check digits are right but whose Hungarian blocks are not: the oracle knows no
# Hungarian block check, the program refuses it.
bad = '1177301611111018' + '00000001'
out.append('iban\t%s\t%d\t0\thu-blocks' % (with_check('HU', bad), iban_valid(with_check('HU', bad))))

# EU tax numbers: the examples of the country modules, random numbers of each state's form
# that the oracle accepts, and numbers whose form is wrong.
prefix = {'gr': 'EL'}
for cc in sorted(vat.MEMBER_STATES):
    module = get_cc_module(cc, 'vat')
    p = prefix.get(cc, cc.upper())
    for ex in sorted(set(re.findall(r"(?:validate|compact)\('([^']+)'\)", module.__doc__ or ''))):
        number = ex if ex[:2].isalpha() and not ex[:2].isdigit() and cc not in ('ie', 'es', 'fr', 'xi', 'cy') else p + ex
        if not number.upper().startswith(p) and number[:2].upper() != cc.upper():
            number = p + number
        if vat.is_valid(number):
            emit('vat', number, True, True)
found = {}
forms = {
    'AT': lambda: 'U' + ''.join(rng.choice('0123456789') for _ in range(8)),
    'CY': lambda: ''.join(rng.choice('0123456789') for _ in range(8)) + rng.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ'),
    'ES': lambda: rng.choice('ABCDEFGHJNPQRSUVW0123456789') + ''.join(rng.choice('0123456789') for _ in range(7)) +
          rng.choice('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'),
    'FR': lambda: ''.join(rng.choice('0123456789') for _ in range(11)),
    'IE': lambda: ''.join(rng.choice('0123456789') for _ in range(7)) + rng.choice('ABCDEFGHIJKLMNOPQRSTUVW'),
    'NL': lambda: ''.join(rng.choice('0123456789') for _ in range(9)) + 'B' + rng.choice(['01', '02', '03', '12']),
    'SE': lambda: ''.join(rng.choice('0123456789') for _ in range(10)) + '01',
}
lengths = {'BE': [10], 'BG': [9, 10], 'CZ': [8, 9, 10], 'DE': [9], 'DK': [8], 'EE': [9], 'EL': [9], 'FI': [8],
           'HR': [11], 'HU': [8], 'IT': [11], 'LT': [9, 12], 'LU': [8], 'LV': [11], 'MT': [8], 'PL': [10],
           'PT': [9], 'RO': [2, 5, 8, 10], 'SI': [8], 'SK': [10], 'XI': [9, 12]}
for p in sorted(set(list(forms) + list(lengths))):
    kept = 0
    for _ in range(3000):
        if kept >= 5:
            break
        if p in forms:
            body = forms[p]()
        else:
            n = rng.choice(lengths[p])
            body = ('0' if p == 'BE' else rng.choice('123456789')) + ''.join(rng.choice('0123456789') for _ in range(n - 1))
        if vat.is_valid(p + body):
            emit('vat', p + body, True, True)
            kept += 1
            found[p] = body
fixed = {'AT', 'DE', 'DK', 'EE', 'EL', 'FI', 'HR', 'HU', 'IT', 'LU', 'LV', 'MT', 'PL', 'PT', 'SI', 'SK', 'CY',
         'NL', 'SE'}
for p, body in sorted(found.items()):
    # Forms that are wrong whatever the check digits: an unknown prefix, letters where digits
    # belong, a state's prefix turned round, and for states of one length a digit more or less.
    wrong = ['QQ' + body, p + 'X' + body[1:] + 'Y']
    if p[::-1] not in found and p[::-1] not in ('EL', 'GR'):
        wrong.append(p[::-1] + body)
    if p in fixed:
        wrong += [p + body + '1', p + body[:-1]]
    for w in wrong:
        emit('vat', w, vat.is_valid(w), False)
for t in ['', 'HU', '12345678', '12345678-2-41', 'HU 1234567', 'GB123456789', 'CH123456789', 'HU123456789']:
    emit('vat', t, vat.is_valid(t) if t else False, False)

sys.stdout.write('\n'.join(out) + '\n')
