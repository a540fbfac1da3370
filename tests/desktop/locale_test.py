# SPDX-License-Identifier: MIT
"""The real chokecalc started under each locale a user may have: the
windows must show the very texts of the catalogs (compared byte for byte in
UTF-8 over AT-SPI), numbers must read the same everywhere ("INF", "inf",
"NaN", "1E3" and "1e3" included, which a Turkish locale's case rules would
break), the toolkit's own words in the error box (its name and its OK
button) must carry their translation for the locale unmangled, and nothing
may complain on standard error.

  locale_test.py PROGRAM CLI CATALOG_DIR WORK_DIR LOCALE [LOCALE...]

The counts are compared with chokecalc-cli's under the C locale and, where
finite, with the formulas."""

import json
import os
import subprocess
import sys

import pyatspi

from at_spi_driver import (COUNT_ROWS, Program, Texts, check, counts, descendants,
                           entry_labelled_by, expect_labels, expected_counts, label_names,
                           locale_env, log, own_lines, paste, press, press_aside, role, run,
                           text_of, toolkit_text, wait_for)

# Inductances pasted into LDest with the own former's diameter 4 mm.
INDUCTANCES = ['10', '2.5', '0.47', '1e3', '1E3', 'INF', 'inf', 'Inf', 'NaN', 'nan', '1e-2']
# A diameter pasted into CustomD afterwards, with the inductance 10.
DIAMETER = '2.5'
# A text the entry refuses (a comma anywhere), with its error box.
REFUSED = '1,5'

MAIN_LABELS = ['tfmain.label%d.caption' % i for i in range(1, 19)]
ABOUT_LABELS = ['tfabout.label%d.caption' % i for i in range(1, 6)]


def cli_counts(cli, diameter, inductance):
    """chokecalc-cli's counts under the C locale, in row order."""
    env = {k: v for k, v in os.environ.items() if not k.startswith('LC_')}
    env.update(LC_ALL='C', LANG='C')
    env.pop('LANGUAGE', None)
    result = subprocess.run([cli, '--json', '-d', diameter, '--', inductance],
                            capture_output=True, text=True, env=env)
    turns = json.loads(result.stdout)['inductances'][0]['turns']
    return [turns[name] for name, _ in COUNT_ROWS]


def installed_locales():
    names = subprocess.run(['locale', '-a'], capture_output=True, text=True).stdout.split()
    return {n.lower().replace('-', '') for n in names}


def read_counts(program, texts):
    return [node.name for _, node in counts(program, texts, 'ru')]


def enter(program, entry, value):
    program.focus(entry)
    paste(entry, value)


def one_locale(program_path, cli, texts, work_dir, locale_name):
    log('== LANG=%s' % locale_name)
    stderr_path = os.path.join(work_dir, 'stderr-%s.txt' % locale_name)
    program = Program(program_path, extra_env=locale_env(locale_name),
                      stderr_path=stderr_path)
    results = {}
    try:
        frame = program.frame
        # The main window's texts, byte for byte as the catalog has them.
        check(frame.name == texts.ru('tfmain.caption'), 'title %r' % frame.name)
        expect_labels(frame, texts, 'ru', MAIN_LABELS, ['?'] * 7, 'main window')
        ldest = entry_labelled_by(program, texts.ru('tfmain.label1.caption'))
        custom_d = entry_labelled_by(program, texts.ru('tfmain.label2.caption'))
        check(text_of(custom_d) == '4', 'own diameter reads %r' % text_of(custom_d))

        # The numbers: no error box, the same counts as everywhere.
        for value in INDUCTANCES:
            enter(program, ldest, value)
            check(program.windows() == [frame], '%r opened a window' % value)
            got = read_counts(program, texts)
            want = cli_counts(cli, '4', value)
            check(got == want, 'L = %r: counts %r, expected %r' % (value, got, want))
            try:
                by_formula = expected_counts(float(value), 4.0, texts)
            except (OverflowError, ValueError):
                by_formula = None  # infinite or not a number: the CLI's texts
            if by_formula is not None and all(c.lstrip('-').isdigit() for c in want):
                check(got == by_formula, 'L = %r: counts %r, formulas give %r'
                      % (value, got, by_formula))
            results[value] = got
        enter(program, ldest, '10')
        enter(program, custom_d, DIAMETER)
        got = read_counts(program, texts)
        check(got == cli_counts(cli, DIAMETER, '10'), 'd = %s: counts %r' % (DIAMETER, got))
        check(got == expected_counts(10.0, float(DIAMETER), texts),
              'd = %s: counts %r against the formulas' % (DIAMETER, got))
        results['d=' + DIAMETER] = got

        # A refused text: the error box with our message and the toolkit's
        # own OK button, labelled for this locale.
        program.focus(ldest)
        def alerts():
            return [w for w in program.windows() if role(w) == pyatspi.ROLE_ALERT]
        paste(ldest, REFUSED, done=alerts)
        alert = alerts()[0]
        message = texts.ru('unit1.msgnumallowed')
        check(message in label_names(alert), 'error box says %r' % list(label_names(alert)))
        # The toolkit names the box by its kind ("Error"), in its own words.
        check(alert.name == toolkit_text(locale_name, 'Error'),
              'error box named %r, the toolkit has %r'
              % (alert.name, toolkit_text(locale_name, 'Error')))
        ok = program.find(lambda n: role(n) == pyatspi.ROLE_PUSH_BUTTON, root=alert, what='the OK button')
        check(ok.name == toolkit_text(locale_name, '_OK'),
              'OK button %r, the toolkit has %r' % (ok.name, toolkit_text(locale_name, '_OK')))
        log('error box %r: %r, button %r' % (alert.name, message, ok.name))
        press(ok)
        wait_for(lambda: not alerts(), 'the error box to close')
        got = read_counts(program, texts)
        check(got == cli_counts(cli, DIAMETER, REFUSED), 'after %r: counts %r' % (REFUSED, got))

        # The About dialog's texts.
        buttons = {n.name: n for n in descendants(frame) if role(n) == pyatspi.ROLE_PUSH_BUTTON}
        opener = press_aside(program, buttons['О программе'])
        about = wait_for(lambda: [w for w in program.windows()
                                  if w.name == texts.ru('tfabout.caption')], 'the About dialog')[0]
        expect_labels(about, texts, 'ru', ABOUT_LABELS, [], 'About dialog')
        press(program.find(lambda n: role(n) == pyatspi.ROLE_PUSH_BUTTON, root=about,
                           what="the About dialog's button"))
        wait_for(lambda: program.windows() == [frame], 'the About dialog to close')
        opener.wait()

        # English: the other catalog's texts, byte for byte.
        press(buttons['EN'])
        wait_for(lambda: frame.name == texts.en('tfmain.caption'), 'the English title')
        expect_labels(frame, texts, 'en', MAIN_LABELS, got, 'main window in English')

        press(buttons['Закрыть'])
        status = program.wait_exit()
        check(status == 0, 'exit status %d' % status)
    finally:
        program.stop()
    stderr = own_lines(program.stderr_text())
    check(stderr == '', 'standard error under %s:\n%s' % (locale_name, stderr))
    return results


def main():
    program_path, cli, catalog_dir, work_dir = sys.argv[1:5]
    locales = sys.argv[5:]
    os.makedirs(work_dir, exist_ok=True)
    texts = Texts(catalog_dir)

    have = installed_locales()
    missing = [n for n in locales
               if n != 'C' and n.lower().replace('-', '') not in have]
    check(not missing, 'locales not installed (scripts/install-deps makes them): %r' % missing)

    seen = {}
    for locale_name in locales:
        seen[locale_name] = one_locale(program_path, cli, texts, work_dir, locale_name)
    first = locales[0]
    for locale_name in locales[1:]:
        check(seen[locale_name] == seen[first],
              'counts under %s differ from %s' % (locale_name, first))
    for value, got in seen[first].items():
        log('%-8s %s' % (value, ' '.join(got)))


if __name__ == '__main__':
    run(main)
