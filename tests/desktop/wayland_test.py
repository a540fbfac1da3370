# SPDX-License-Identifier: MIT
"""The GTK 3 program as a native Wayland client of a headless compositor
(tests/desktop/with-weston), used through AT-SPI alone: the compositor has
no seat, so there are no keys or pointer to use. Entry texts are set
through the accessible text interface, buttons pressed by their accessible
action; what opens a modal window comes back at once, and the same client
finds the window, reads it and answers it.

  wayland_test.py PROGRAM CATALOG_DIR WORK_DIR SCALE

SCALE is the compositor's output scale (with-weston --scale); the windows'
sizes read through AT-SPI are logical pixels at the layouts' 96 dpi at
every scale. The program's standard error goes to WORK_DIR/stderr.txt; it
may hold GTK's complaint that there is no seat to take a keyboard from, and
nothing else."""

import os
import re
import shutil
import subprocess
import sys

import pyatspi

from at_spi_driver import (Program, Texts, check, check_error_icon, counts, descendants,
                           entry_labelled_by, expect_labels, expected_counts, locale_env, log,
                           own_lines, press, press_at_once, role, run, set_text,
                           set_text_at_once, showing, text_of, toolkit, toolkit_text, wait_for)

# The locale the program runs under: the toolkit's own words are its English.
LOCALE = 'C.UTF-8'

MAIN_LABELS = ['tfmain.label%d.caption' % i for i in range(1, 19)]
ABOUT_LABELS = ['tfabout.label%d.caption' % i for i in range(1, 6)]
BUTTON_NAMES = {'ru': ['Закрыть', 'О программе', 'EN', 'RU'],
                'en': ['Close', 'About', 'EN', 'RU']}
# The client areas of the layouts, in pixels at 96 dpi.
MAIN_SIZE = (578, 401)
ABOUT_SIZE = (441, 443)

# Texts set into the entries in turn, each as one change, none of them
# opening a box: (entry, text, inductance, own diameter) with the two values
# the counts must then follow.
GOOD_INPUT = [
    ('LDest', '1', 1.0, 4.0),
    ('LDest', '100', 100.0, 4.0),
    ('CustomD', '2.5', 100.0, 2.5),
    ('CustomD', '4', 100.0, 4.0),
    ('LDest', '10', 10.0, 4.0),
]

# Texts that bring error boxes: (entry, text, the boxes' messages in the
# order they come, inductance and own diameter the counts then follow). Each
# refresh reads both entries, so a bad text left in one box speaks again at
# the next change of the other, before that one's own box.
BAD_INPUT = [
    ('LDest', 'abc', ['unit1.msgnumallowed'], 0.0, 4.0),
    ('LDest', '-5', ['unit1.msgpositivenumallowed'], 0.0, 4.0),
    ('CustomD', '1,5', ['unit1.msgpositivenumallowed', 'unit1.msgnumallowed'], 0.0, 0.0),
    ('LDest', '10', ['unit1.msgnumallowed'], 10.0, 0.0),
    ('CustomD', '4', [], 10.0, 4.0),
]
# One bad text after the switch to English: the box speaks English.
BAD_INPUT_EN = [
    ('LDest', 'x', ['unit1.msgnumallowed'], 0.0, 4.0),
    ('LDest', '10', [], 10.0, 4.0),
]


def no_seat():
    """What GTK says on a display without a seat whenever it looks for the
    keyboard (a window shown or taking the focus); nothing the program does.
    GTK names the program as it names itself, chokecalc, whatever file it
    was started as (chokecalc in the build tree, chokecalc-gtk3 when
    installed)."""
    return re.compile(r"\(chokecalc:\d+\): Gdk-CRITICAL \*\*: [0-9:.]+: "
                      r"gdk_seat_get_keyboard: assertion 'GDK_IS_SEAT \(seat\)' failed")


def compositor_scale():
    """The output's scale factor as the compositor announces it to its
    clients, as wayland-info lists the globals and their details (weston
    before 14 had its own weston-info, which lists them alike)."""
    lister = shutil.which('wayland-info') or shutil.which('weston-info')
    check(lister is not None, 'neither wayland-info nor weston-info is installed')
    result = subprocess.run([lister], capture_output=True, text=True)
    check(result.returncode == 0, '%s failed: %s' % (lister, result.stderr))
    found = re.findall(r"interface: 'wl_output'.*?scale: (\d+)", result.stdout, re.S)
    check(len(found) == 1, 'outputs: %r' % found)
    has_seat = "interface: 'wl_seat'" in result.stdout
    log('compositor: one output at scale %s, %s' % (found[0], 'a seat' if has_seat else 'no seat'))
    return int(found[0])


def check_native_wayland(program):
    """The program is a Wayland client of this compositor, with no way to
    X: its environment has WAYLAND_DISPLAY, neither DISPLAY nor
    GDK_BACKEND, and it holds a connection to the compositor's socket."""
    pid = program.process.pid
    with open('/proc/%d/environ' % pid, 'rb') as environ:
        names = {entry.split(b'=', 1)[0].decode() for entry in environ.read().split(b'\0')
                 if entry}
    check('WAYLAND_DISPLAY' in names, 'no WAYLAND_DISPLAY in the program\'s environment')
    for name in ('DISPLAY', 'GDK_BACKEND'):
        check(name not in names, '%s in the program\'s environment' % name)
    check(program.xid is None, 'an X window')

    socket_path = os.path.realpath(os.path.join(os.environ['XDG_RUNTIME_DIR'],
                                                os.environ['WAYLAND_DISPLAY']))
    own = set()
    for fd in os.listdir('/proc/%d/fd' % pid):
        try:
            target = os.readlink('/proc/%d/fd/%s' % (pid, fd))
        except OSError:
            continue
        match = re.fullmatch(r'socket:\[(\d+)\]', target)
        if match:
            own.add(match.group(1))
    # The compositor's end of each connection carries the socket's path;
    # its peer is the client's end.
    sockets = subprocess.run(['ss', '-x', '-H', '-n'], capture_output=True, text=True,
                             check=True).stdout
    peers = {fields[7] for fields in (line.split() for line in sockets.splitlines())
             if len(fields) >= 8 and fields[4] == socket_path}
    check(own & peers, 'the program holds no connection to %s' % socket_path)
    log('native Wayland client of', socket_path)


def client_area(window, control):
    """A window's client area: the window's child that holds one of its
    controls (a window with the toolkit's own title bar has that as
    another child)."""
    node = control
    while node.parent is not None and node.parent != window:
        node = node.parent
    check(node.parent == window, 'control outside its window')
    return node


def size_of(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (extents.width, extents.height)


def check_size(node, want, what):
    got = size_of(node)
    log('%s: %d x %d' % (what, got[0], got[1]))
    check(got == want, '%s is %d x %d, not %d x %d' % ((what,) + got + want))


class MainWindow:
    """The main window's controls, found by their labels and names."""

    def __init__(self, program, texts):
        self.program = program
        self.texts = texts
        self.ldest = entry_labelled_by(program, texts.ru('tfmain.label1.caption'))
        self.custom_d = entry_labelled_by(program, texts.ru('tfmain.label2.caption'))
        self.entries = {'LDest': self.ldest, 'CustomD': self.custom_d}
        self.client = client_area(program.frame, self.ldest)
        self.language = 'ru'
        buttons = self.buttons()
        check([b.name for b in buttons] == BUTTON_NAMES['ru'],
              'buttons %r' % [b.name for b in buttons])
        self.close, self.about, self.en, self.ru = buttons

    def buttons(self):
        return [n for n in descendants(self.client) if role(n) == pyatspi.ROLE_PUSH_BUTTON]

    def counts(self):
        return [node.name for _, node in counts(self.program, self.texts, self.language)]

    def expect(self, inductance, diameter, what):
        """The counts by the formulas; a zero diameter counts 0 turns."""
        want = expected_counts(inductance, diameter or 1.0, self.texts)
        if diameter == 0:
            want[0] = '0'
        got = self.counts()
        check(got == want, '%s: counts %r, expected %r' % (what, got, want))
        return got

    def expect_texts(self, shown_counts):
        """Every text of the window in the current language: the caption,
        the labels (the counts among them), the buttons' names."""
        language = self.language
        check(self.program.frame.name == self.texts.get(language, 'tfmain.caption'),
              'caption %r in %s' % (self.program.frame.name, language))
        expect_labels(self.client, self.texts, language, MAIN_LABELS, shown_counts,
                      'main window in ' + language)
        names = [b.name for b in self.buttons()]
        check(names == BUTTON_NAMES[language], 'buttons %r in %s' % (names, language))


def alerts(program):
    return [w for w in program.windows() if w.getRole() == pyatspi.ROLE_ALERT]


def answer_error_box(program, texts, language, message_key):
    """Finds the one error box, checks it and presses its OK."""
    box = wait_for(lambda: alerts(program), 'an error box')
    check(len(box) == 1, '%d error boxes at once' % len(box))
    box = box[0]
    check(box.getState().contains(pyatspi.STATE_MODAL), 'the error box is not modal')
    # The toolkit names the box by its kind (GTK 3 up to Debian 12's) or,
    # as later ones do on Wayland, by its title; the box's own title bar
    # (the toolkit draws it on Wayland) shows the title, the box the
    # message.
    title = texts.get(language, 'unit1.msginputerror')
    check(box.name in (toolkit_text(LOCALE, 'Error'), title), 'error box named %r' % box.name)
    check_error_icon(box, toolkit_text(LOCALE, 'Error'))
    shown = sorted(n.name for n in descendants(box) if role(n) == pyatspi.ROLE_LABEL and showing(n))
    want = sorted([texts.get(language, 'unit1.msginputerror'), texts.get(language, message_key)])
    check(shown == want, 'error box shows %r, not %r' % (shown, want))
    ok = [n for n in descendants(box) if role(n) == pyatspi.ROLE_PUSH_BUTTON and showing(n)]
    check([b.name for b in ok] == [toolkit_text(LOCALE, '_OK')],
          'error box buttons %r' % [b.name for b in ok])
    log('error box %r: %r' % (box.name, shown))
    press(ok[0])
    wait_for(lambda: box not in program.windows(), 'the error box to close')


def enter_bad(window, cases):
    """Each text set at once, its boxes answered in turn by the same
    client."""
    program, texts = window.program, window.texts
    for name, text, messages, inductance, diameter in cases:
        entry = window.entries[name]
        set_text_at_once(entry, text)
        check(text_of(entry) == text, '%s reads %r' % (name, text_of(entry)))
        for message in messages:
            answer_error_box(program, texts, window.language, message)
        # The change handler has run by the next request: no further box.
        check(not alerts(program), '%s = %r: a box more than %d' % (name, text, len(messages)))
        check(program.windows() == [program.frame], 'windows after %r: %r'
              % (text, [w.name for w in program.windows()]))
        got = window.expect(inductance, diameter, '%s = %r' % (name, text))
        log('%s = %-4r %d box(es), then %s' % (name, text, len(messages), ' '.join(got)))


def open_about(window):
    """Opens the About dialog, checks its texts and size, closes it by OK."""
    program, texts, language = window.program, window.texts, window.language
    title = texts.get(language, 'tfabout.caption')
    press_at_once(window.about)
    about = wait_for(lambda: [w for w in program.windows() if w.name == title],
                     'the About dialog')[0]
    check(about.getRole() == pyatspi.ROLE_DIALOG, 'the About dialog is a %r' % role(about))
    check(about.getState().contains(pyatspi.STATE_MODAL), 'the About dialog is not modal')
    ok_name = toolkit_text(LOCALE, '_OK')
    ok = program.find(lambda n: role(n) == pyatspi.ROLE_PUSH_BUTTON and n.name == ok_name, root=about,
                      what="the About dialog's OK")
    client = client_area(about, ok)
    expect_labels(client, texts, language, ABOUT_LABELS, [], 'About dialog in ' + language)
    check_size(client, ABOUT_SIZE, 'About dialog client area')
    press(ok)
    wait_for(lambda: program.windows() == [program.frame], 'the About dialog to close')
    log('About dialog in %s: %r' % (language, title))


def switch(window, button, language):
    press(button)
    window.language = language
    wait_for(lambda: window.program.frame.name == window.texts.get(language, 'tfmain.caption'),
             'the caption in ' + language)


def main():
    program_path, catalog_dir, work_dir, scale = sys.argv[1:5]
    check(toolkit() == 'gtk3', 'a test of the GTK 3 program')
    check('DISPLAY' not in os.environ and os.environ.get('WAYLAND_DISPLAY'),
          'run inside with-weston: DISPLAY unset, WAYLAND_DISPLAY set')
    check(compositor_scale() == int(scale), 'the compositor is not at scale ' + scale)
    os.makedirs(work_dir, exist_ok=True)
    texts = Texts(catalog_dir)

    stderr_path = os.path.join(work_dir, 'stderr.txt')
    program = Program(program_path, extra_env=locale_env(LOCALE), stderr_path=stderr_path)
    try:
        check_native_wayland(program)

        # Start-up: Russian texts, the own diameter 4, every count "?".
        window = MainWindow(program, texts)
        check(text_of(window.custom_d) == '4', 'own diameter reads %r'
              % text_of(window.custom_d))
        check(text_of(window.ldest) == '', 'inductance reads %r' % text_of(window.ldest))
        window.expect_texts(['?'] * 7)
        check(window.counts() == ['?'] * 7, 'counts at start %r' % window.counts())
        check_size(window.client, MAIN_SIZE, 'main window client area')
        log("main window's frame (the toolkit's title bar and shadow around): %d x %d"
            % size_of(program.frame))
        check(program.windows() == [program.frame], 'windows at start')

        # Values, each one change.
        for name, text, inductance, diameter in GOOD_INPUT:
            set_text(window.entries[name], text)
            check(text_of(window.entries[name]) == text, '%s reads %r'
                  % (name, text_of(window.entries[name])))
            got = window.expect(inductance, diameter, '%s = %r' % (name, text))
            log('%s = %-4r %s' % (name, text, ' '.join(got)))
        check(program.windows() == [program.frame], 'a window opened for good values')

        # Error boxes, answered; the input goes on after each.
        enter_bad(window, BAD_INPUT)

        # English: every text, the entries and counts kept; an error box
        # in English; the About dialog in English.
        shown = window.counts()
        switch(window, window.en, 'en')
        window.expect_texts(shown)
        check(window.counts() == shown, 'counts after EN: %r' % window.counts())
        check((text_of(window.ldest), text_of(window.custom_d)) == ('10', '4'),
              'entries after EN')
        enter_bad(window, BAD_INPUT_EN)
        open_about(window)

        # Russian again: every text back.
        shown = window.counts()
        switch(window, window.ru, 'ru')
        window.expect_texts(shown)
        open_about(window)

        # The program's own close button ends it normally.
        press(window.close)
        status = program.wait_exit()
        check(status == 0, 'exit status %d' % status)
    finally:
        program.stop()

    stderr = own_lines(program.stderr_text())
    seat_line = no_seat()
    unexpected = [line for line in stderr.splitlines() if line and not seat_line.fullmatch(line)]
    log('standard error: %d line(s) about the missing seat' % len(seat_line.findall(stderr)))
    check(not unexpected, 'standard error:\n' + '\n'.join(unexpected))


if __name__ == '__main__':
    run(main)
