# SPDX-License-Identifier: MIT
"""The real chokecalc through a screen reader's eyes (AT-SPI): the entries
and counts tied to the labels that name them, the picture buttons named in
the current language, everything used through accessible actions and real
key presses.

  accessibility_test.py PROGRAM CATALOG_DIR [SCREENSHOT_DIR]

With SCREENSHOT_DIR, leaves main-window-ru.png and main-window-en.png
there (L = 10 µH typed in)."""

import os
import sys

import pyatspi

from at_spi_driver import (Program, Texts, check, counts, descendants, entry_labelled_by,
                           expected_counts, label_for, log, press, press_aside, role, run,
                           text_of, type_keys, wait_for)

PICTURE_BUTTON_NAMES = {'ru': ('Закрыть', 'О программе'), 'en': ('Close', 'About')}


def check_label_pair(program, entry, label_text):
    labels = [n for n in descendants(program.frame)
              if role(n) == pyatspi.ROLE_LABEL and n.name == label_text]
    check(any(entry in label_for(label) for label in labels),
          repr(label_text) + ' is not label-for its entry')


def read_counts(program, texts, language):
    rows = counts(program, texts, language)
    read = []
    for what, node in rows:
        # What a screen reader speaks for the count: the labels it is
        # labelled by, then its own text; the description repeats the
        # labels for readers that do not follow relations.
        check(node.description == what,
              'description of the count for %r is %r' % (what, node.description))
        read.append((what, node.name))
    return read


def main():
    program_path, catalog_dir = sys.argv[1], sys.argv[2]
    screenshot_dir = sys.argv[3] if len(sys.argv) > 3 else None
    texts = Texts(catalog_dir)

    program = Program(program_path)
    try:
        # The tree: the application and its frame with the window's caption.
        check(role(program.app) == pyatspi.ROLE_APPLICATION, 'no application node')
        check(program.frame.name == texts.ru('tfmain.caption'),
              'frame named %r' % program.frame.name)
        log('frame:', program.frame.name)

        # The two entries, found by the labels they are labelled by, and
        # the labels pointing back at them.
        ldest = entry_labelled_by(program, texts.ru('tfmain.label1.caption'))
        custom_d = entry_labelled_by(program, texts.ru('tfmain.label2.caption'))
        check_label_pair(program, ldest, texts.ru('tfmain.label1.caption'))
        check_label_pair(program, custom_d, texts.ru('tfmain.label2.caption'))
        check(text_of(custom_d) == '4', 'own diameter reads %r' % text_of(custom_d))
        check(text_of(ldest) == '', 'inductance reads %r' % text_of(ldest))

        # Before any input each count reads "?".
        for what, count in read_counts(program, texts, 'ru'):
            check(count == '?', '%r reads %r before input' % (what, count))

        # Real key presses into LDest.
        program.focus(ldest)
        type_keys('10')
        wait_for(lambda: text_of(ldest) == '10', 'the typed inductance')
        want = expected_counts(10.0, 4.0, texts)
        read = wait_for(lambda: [r for r in [read_counts(program, texts, 'ru')]
                                 if [c for _, c in r] == want], 'the counts for L = 10')[0]
        for what, count in read:
            log('reads: %s — %s' % (what, count))

        buttons = [n for n in descendants(program.frame)
                   if role(n) == pyatspi.ROLE_PUSH_BUTTON]
        names = [b.name for b in buttons]
        log('buttons:', names)
        close_ru, about_ru = PICTURE_BUTTON_NAMES['ru']
        check(close_ru in names and about_ru in names, 'picture buttons named %r' % names)
        close_button = buttons[names.index(close_ru)]
        about_button = buttons[names.index(about_ru)]
        en_button = buttons[names.index('EN')]
        ru_button = buttons[names.index('RU')]
        if screenshot_dir:
            program.screenshot(os.path.join(screenshot_dir, 'main-window-ru.png'))

        # EN by its action: the picture buttons' names follow, so do the
        # labels the counts are labelled by; the counts stay.
        press(en_button)
        wait_for(lambda: (close_button.name, about_button.name) == PICTURE_BUTTON_NAMES['en'],
                 'English names of the picture buttons')
        check(program.frame.name == texts.en('tfmain.caption'), 'frame named %r' %
              program.frame.name)
        read_en = read_counts(program, texts, 'en')
        check([c for _, c in read_en] == want, 'counts after EN: %r' % read_en)
        for what, count in read_en:
            log('reads: %s — %s' % (what, count))
        check(entry_labelled_by(program, texts.en('tfmain.label1.caption')) == ldest,
              'LDest not labelled in English')
        if screenshot_dir:
            program.screenshot(os.path.join(screenshot_dir, 'main-window-en.png'))

        # About by its action opens the dialog; its OK button closes it.
        opener = press_aside(program, about_button)
        about_title = texts.en('tfabout.caption')
        dialog = wait_for(lambda: [w for w in program.windows() if w.name == about_title],
                          'the About dialog')[0]
        log('dialog:', dialog.getRoleName(), dialog.name)
        ok = program.find(lambda n: role(n) == pyatspi.ROLE_PUSH_BUTTON, root=dialog,
                          what="the About dialog's button")
        log('dialog button:', ok.name)
        press(ok)
        wait_for(lambda: not [w for w in program.windows() if w.name == about_title],
                 'the About dialog to close')
        opener.wait()

        # RU by its action: the Russian names come back.
        press(ru_button)
        wait_for(lambda: (close_button.name, about_button.name) == PICTURE_BUTTON_NAMES['ru'],
                 'Russian names of the picture buttons')

        # Close by its action ends the program normally.
        press(close_button)
        status = program.wait_exit()
        check(status == 0, 'exit status %d' % status)
    finally:
        program.stop()


if __name__ == '__main__':
    run(main)
