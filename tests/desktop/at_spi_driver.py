# SPDX-License-Identifier: MIT
"""Drives the real chokecalc from outside, as an assistive technology does:
reads its accessible tree over AT-SPI (pyatspi), presses buttons by their
accessible action, sets entry texts through the accessible text interface
and, on an X display, types with real key presses or pastes through the X
server (xdotool, xclip).

Runs with Debian's /usr/bin/python3 (pyatspi lives there) inside
tests/desktop/with-at-spi, itself inside tests/with-xvfb (X) or
tests/desktop/with-weston (Wayland). CHOKECALC_TOOLKIT names the toolkit
the program was built with: gtk2 or gtk3.

Run as a program, this module is the second client of SecondClient below.
"""

import collections
import gettext
import math
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

# Polling limit: only keeps a broken run from hanging on a loaded machine; no
# check depends on it.
LIMIT_S = 60.0


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def toolkit():
    """The toolkit the program under test was built with."""
    name = os.environ.get('CHOKECALC_TOOLKIT', '')
    check(name in ('gtk2', 'gtk3'), 'CHOKECALC_TOOLKIT is %r, not gtk2 or gtk3' % name)
    return name


def wait_for(probe, what, limit_s=LIMIT_S):
    """Polls probe() until it returns a true value and returns that value."""
    deadline = time.monotonic() + limit_s
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away while we looked
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("gave up waiting for " + what)
        time.sleep(0.03)


# ---- The catalogs: the texts the windows must show, in UTF-8.

def _unquote(text):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), text)


def read_catalog(path):
    """Entries of a PO file by reference key: (msgid, msgstr)."""
    entries = {}
    key = None
    field = None
    values = {}

    def flush():
        if key is not None and 'msgid' in values:
            entries[key] = (values.get('msgid', ''), values.get('msgstr', ''))

    with open(path, encoding='utf-8') as po:
        for line in po:
            line = line.rstrip('\n')
            if line.startswith('#: '):
                flush()
                key, field, values = line[3:].strip().lower(), None, {}
            elif line.startswith(('msgctxt ', 'msgid ', 'msgstr ')):
                field, _, rest = line.partition(' ')
                values[field] = _unquote(rest.strip()[1:-1])
            elif line.startswith('"') and field is not None:
                values[field] += _unquote(line.strip()[1:-1])
    flush()
    return entries


class Texts:
    """The window texts of both languages from the English catalog: the
    source text is the Russian one, the translation (or, when empty, the
    source again) the English one."""

    def __init__(self, catalog_dir):
        self.entries = read_catalog(os.path.join(catalog_dir, 'project1.en.po'))

    def ru(self, key):
        return self.entries[key][0].rstrip('\n')

    def en(self, key):
        source, translation = self.entries[key]
        return (translation or source).rstrip('\n')

    def get(self, language, key):
        return self.ru(key) if language == 'ru' else self.en(key)


# ---- The toolkit's own words, the locale.

def toolkit_text(locale_name, text):
    """A text of the toolkit's own in this locale, from its own message
    catalog, without the mnemonic underscore: GTK+ 2 looks its stock texts
    up under the context "Stock label", GTK 3 its dialogs' words without
    one."""
    if locale_name.split('.')[0] in ('C', 'POSIX'):
        return text.replace('_', '')
    if toolkit() == 'gtk2':
        translation = gettext.translation('gtk20', languages=[locale_name], fallback=True)
        return translation.pgettext('Stock label', text).replace('_', '')
    translation = gettext.translation('gtk30', languages=[locale_name], fallback=True)
    return translation.gettext(text).replace('_', '')


def locale_env(locale_name):
    """The environment of a program started under LANG=locale_name only."""
    env = {k: None for k in os.environ if k.startswith('LC_')}
    env.update(LANGUAGE=None, LANG=locale_name)
    return env


# ---- The accessible tree.

def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def descendants(node):
    for child in children(node):
        if child is None:
            continue
        yield child
        yield from descendants(child)


# Lines that other processes write to the standard error they share with
# the program: gdk-pixbuf 2.44 and later load images through glycin, whose
# loaders run as processes of their own and say so when they cannot be
# sandboxed (in a container without user namespaces, say).
OTHER_PROCESS_LINES = ('WARNING: Glycin running without sandbox.',)


def own_lines(text):
    """The program's standard error without other processes' lines."""
    return ''.join(line for line in text.splitlines(keepends=True)
                   if not line.startswith(OTHER_PROCESS_LINES))


def role(node):
    """The node's role, to compare with pyatspi's ROLE_ values: the names
    of the roles are for people and change between versions of AT-SPI
    (at-spi2-core 2.56 calls a push button a "button")."""
    return node.getRole()


def targets(node, relation_type):
    found = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == relation_type:
            found += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return found


def labelled_by(node):
    return targets(node, pyatspi.RELATION_LABELLED_BY)


def label_for(node):
    return targets(node, pyatspi.RELATION_LABEL_FOR)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def label_names(root):
    """The names of the labels under root, with how often each comes."""
    return collections.Counter(n.name for n in descendants(root) if role(n) == pyatspi.ROLE_LABEL)


def expect_labels(root, texts, language, keys, extra, what):
    want = collections.Counter([texts.get(language, k) for k in keys] + extra)
    seen = label_names(root)
    check(seen == want, '%s: labels differ; missing %r, unexpected %r'
          % (what, list((want - seen).elements()), list((seen - want).elements())))


def press(node):
    """Runs the node's first accessible action ("click" for a button).
    The program's buttons click just after answering (GTK+ 2's from an idle
    handler), the toolkit's own (a message box's) under GTK 3 at once;
    callers wait for its effect either way. Its answer is only reported: a
    click that closes a dialog can take the button away before the answer
    is made. A click that opens a modal window is press_at_once's."""
    name = node.name
    action = node.queryAction()
    check(action.nActions > 0, 'no action on ' + repr(name))
    if not action.doAction(0):
        log('note: the action on %r answered false' % name)


def at_once(what, request):
    """Makes one request on this client's own connection with a call limit
    of one second, enforced from the program's start on, and returns its
    answer: a request that opens a modal window must be answered before the
    window closes, or the assistive technology that made it could not go on
    to read the window and answer it. No answer within the limit fails."""
    Atspi.set_timeout(AT_ONCE_MS, 0)
    try:
        return request()
    except GLib.Error as error:
        raise Failure('%s: no answer within %d ms (%s)' % (what, AT_ONCE_MS, error.message))
    finally:
        Atspi.set_timeout(*ATSPI_LIMITS_MS)


# The call limit of at_once, and libatspi's own limits (a call, and the
# time after an application's start during which it enforces none), which
# every other request keeps.
AT_ONCE_MS = 1000
ATSPI_LIMITS_MS = (800, 15000)


def press_at_once(node):
    """Presses a button by its action; the call must come back at once,
    even when the click opens a modal window, and so must the next request:
    the accessibility bridge may answer before it acts, and a click that
    runs its modal window inside the bridge's call holds every later
    request of the connection."""
    name = node.name
    check(at_once('the action on %r' % name, lambda: node.queryAction().doAction(0)),
          'the action on %r answered false' % name)
    at_once('the next request after the action on %r' % name, lambda: extents_of(node))


def set_text_at_once(entry, text):
    """Sets an entry's whole text through the accessible text interface;
    the call must come back at once, even when the change handler shows an
    error box. The text reads anew at once; the change handler has run, or
    shown its box, before the program serves the next request."""
    check(at_once('setting %r' % text, lambda: entry.queryEditableText().setTextContents(text)),
          'setting %r refused' % text)
    at_once('the next request after setting %r' % text, lambda: extents_of(entry))


def extents_of(node):
    """Where a node is on the desktop: a request the client never answers
    from its cache."""
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def shown_icons(root):
    """The pictures under root that show (role icon or image)."""
    return [n for n in descendants(root)
            if n.getRole() in (pyatspi.ROLE_ICON, pyatspi.ROLE_IMAGE) and showing(n)]


def check_error_icon(box, kind=None):
    """An error box's icon: one picture of 48 x 48 pixels beside the text,
    named by the kind of message: `kind`, the toolkit's word for it, or else
    the box's own name, which is that word where the toolkit names the box
    by its kind (GTK 3 on Wayland from Debian 13 on names it by its title)."""
    icons = shown_icons(box)
    check(len(icons) == 1, 'the error box shows %d icons' % len(icons))
    extents = extents_of(icons[0])
    check((extents.width, extents.height) == (48, 48),
          'the error icon is %d x %d' % (extents.width, extents.height))
    want = box.name if kind is None else kind
    check(icons[0].name == want, 'the error icon is named %r, not %r (the box %r)'
          % (icons[0].name, want, box.name))


# ---- The program.

def node_path(app, node):
    """Where a node is: its child indices from the application down, as
    getChildAtIndex finds it. (A node's own index in its parent does not
    always agree: GTK 3 leaves a window's title bar out of it.)"""
    def search(parent, indices):
        for index, child in enumerate(children(parent)):
            if child is None:
                continue
            if child == node:
                return indices + [index]
            found = search(child, indices + [index])
            if found:
                return found
        return None
    found = search(app, [])
    check(found is not None, '%r not found in the application' % node.name)
    return found


class Program:
    """The real chokecalc, started with the toolkit's accessibility bridge:
    GTK+ 2 loads it as modules (with the accessible widgets of gail); GTK 3
    has it built in and is started without those modules.
    On an X display the main window's X window is known as well (xid);
    without one (Wayland) xid is None and nothing goes through X."""

    def __init__(self, path, extra_env=None, stderr_path=None):
        env = dict(os.environ)
        env.pop('NO_AT_BRIDGE', None)
        if toolkit() == 'gtk2':
            env['GTK_MODULES'] = 'gail:atk-bridge'
        else:
            env.pop('GTK_MODULES', None)
        # extra_env: variables to set, or with the value None to remove.
        for name, value in (extra_env or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.stderr_path = stderr_path or os.devnull
        self._stderr = open(self.stderr_path, 'wb')
        self.process = subprocess.Popen([path], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self._stderr)
        self.xid = None
        try:
            self.app = wait_for(self._find_app, 'the program on the accessibility bus')
            self.frame = wait_for(self._find_frame, 'the main window')
            if env.get('DISPLAY'):
                self.xid = wait_for(self._find_xid, "the main window's X window")
        except BaseException:
            self.stop()
            raise

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _find_frame(self):
        for child in children(self.app):
            if role(child) == pyatspi.ROLE_FRAME and showing(child):
                return child
        return None

    def _find_xid(self):
        result = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid',
                                 str(self.process.pid)], capture_output=True, text=True)
        ids = result.stdout.split()
        return ids[0] if result.returncode == 0 and ids else None

    def windows(self):
        return [c for c in children(self.app) if c is not None and showing(c)]

    def find(self, predicate, root=None, what='a node'):
        def probe():
            for node in descendants(root or self.frame):
                if predicate(node):
                    return node
            return None
        return wait_for(probe, what)

    def focus_window(self):
        check(self.xid is not None, 'no X window to focus')
        subprocess.run(['xdotool', 'windowfocus', '--sync', self.xid], check=True)

    def focus(self, node):
        """Gives a control the keyboard focus (the window first)."""
        self.focus_window()
        node.queryComponent().grabFocus()
        wait_for(lambda: node.getState().contains(pyatspi.STATE_FOCUSED), 'focus on a control')

    def screenshot(self, path):
        check(self.xid is not None, 'no X window to take a picture of')
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(['import', '-window', self.xid, path], check=True)

    def wait_exit(self):
        try:
            return self.process.wait(timeout=LIMIT_S)
        except subprocess.TimeoutExpired:
            raise Failure('the program did not end')

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=LIMIT_S)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if not self._stderr.closed:
            self._stderr.close()

    def stderr_text(self):
        with open(self.stderr_path, 'rb') as err:
            return err.read().decode('utf-8', 'replace')


class SecondClient:
    """One request to the program made by a second AT-SPI client: a process
    of its own with a connection of its own to the program. The toolkit
    serves the requests of one connection one at a time, each to its end;
    a request that opens a modal window runs that window's event loop
    inside itself, and until the window closes no later request on that
    connection is served. Such a request (a text whose change handler shows
    an error box; under GTK 3, whose buttons act at once rather than later,
    a button that opens a dialog) is made here, so that this test's own
    connection can find and answer the window meanwhile. wait() then
    checks that the request was answered with success."""

    def __init__(self, program, node, request, text=None):
        self.what = '%s on %r' % (request, node.name)
        path = ','.join(str(i) for i in node_path(program.app, node))
        command = [sys.executable, os.path.abspath(__file__), str(program.process.pid), path,
                   str(int(role(node))), node.name, request]
        if text is not None:
            command.append(text)
            self.what += ' with %r' % text
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def done(self):
        return self.process.poll() is not None

    def wait(self):
        try:
            output, _ = self.process.communicate(timeout=LIMIT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure('the second client did not end: ' + self.what)
        output = output.decode('utf-8', 'replace').strip()
        check(self.process.returncode == 0, 'the second client failed (status %d) at %s%s'
              % (self.process.returncode, self.what, ': ' + output if output else ''))


def press_aside(program, node):
    """Presses a button that opens a modal window, from a second client."""
    return SecondClient(program, node, 'press')


def set_text_aside(program, entry, text):
    """Sets an entry's text from a second client (for a change that opens
    an error box)."""
    return SecondClient(program, entry, 'set-text', text)


def set_text(entry, text):
    """Sets an entry's whole text through the accessible text interface, as
    one change; the program's change handler has run before the program
    serves the next request."""
    check(entry.queryEditableText().setTextContents(text), 'setting %r refused' % text)


def _second_client(args):
    """The second client's side: PID PATH ROLE NAME press|set-text [TEXT].
    Finds the node by its path and checks its role and name first."""
    pid, path, want_role, want_name, request = args[:5]
    # The request may run as long as the window it opens stays open.
    Atspi.set_timeout(int(LIMIT_S * 1000), int(LIMIT_S * 1000))
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [a for a in children(desktop) if a is not None and a.get_process_id() == int(pid)]
    check(apps, 'no application with PID ' + pid)
    node = apps[0]
    for index in path.split(','):
        node = node.getChildAtIndex(int(index))
        check(node is not None, 'no node at ' + path)
    check((int(role(node)), node.name) == (int(want_role), want_name),
          'found %s %r at %s, not role %s %r' % (node.getRoleName(), node.name, path, want_role,
                                                  want_name))
    if request == 'press':
        action = node.queryAction()
        check(action.nActions > 0, 'no action')
        check(action.doAction(0), 'the action answered false')
    elif request == 'set-text':
        check(node.queryEditableText().setTextContents(args[5]), 'the text was refused')
    else:
        raise Failure('unknown request ' + request)


def type_keys(text):
    """Real key presses through the X server into the focused window."""
    subprocess.run(['xdotool', 'type', '--delay', '20', text], check=True)


def key(combo):
    subprocess.run(['xdotool', 'key', combo], check=True)


def paste(entry, text, done=None):
    """Selects the focused entry's text and pastes `text` over it, one
    change as a user's paste makes. The clipboard holder runs until done()
    holds, by default until the entry shows the text (the toolkit fetches a
    paste asynchronously). A change that opens a modal box is seen by the
    box, not by the entry's text: the accessibility layer updates its copy
    of the text only after the program's own change handler returns."""
    holder = subprocess.Popen(['xclip', '-selection', 'clipboard', '-quiet'],
                              stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        holder.stdin.write(text.encode('utf-8'))
        holder.stdin.close()
        # xclip owns the selection once it has read its input.
        wait_for(lambda: subprocess.run(['xclip', '-selection', 'clipboard', '-o'],
                                        capture_output=True).stdout == text.encode('utf-8'),
                 'the clipboard')
        key('ctrl+a')
        key('ctrl+v')
        wait_for(done or (lambda: text_of(entry) == text), 'the paste of %r' % text)
    finally:
        if holder.poll() is None:
            holder.terminate()
        holder.wait()


# ---- The main window's rows.

# Each count and the catalog keys of the labels that say what it counts:
# the row's name and former diameter, then the column heading.
COUNT_ROWS = [
    ('own', ['tfmain.label2.caption', 'tfmain.label3.caption']),
    ('MLT-0.125', ['tfmain.label6.caption', 'tfmain.label11.caption', 'tfmain.label4.caption']),
    ('MLT-0.25', ['tfmain.label7.caption', 'tfmain.label12.caption', 'tfmain.label4.caption']),
    ('MLT-0.5', ['tfmain.label8.caption', 'tfmain.label13.caption', 'tfmain.label4.caption']),
    ('MLT-1', ['tfmain.label9.caption', 'tfmain.label14.caption', 'tfmain.label4.caption']),
    ('MLT-2', ['tfmain.label10.caption', 'tfmain.label15.caption', 'tfmain.label4.caption']),
    ('ferrite', ['tfmain.label16.caption', 'tfmain.label18.caption', 'tfmain.label17.caption']),
]


def entry_labelled_by(program, label_text):
    """The entry whose labelled-by relation names a label with this text."""
    return program.find(lambda n: role(n) == pyatspi.ROLE_TEXT
                        and [t.name for t in labelled_by(n)] == [label_text],
                        what='the entry labelled ' + repr(label_text))


def counts(program, texts, language):
    """The seven counts in row order, each found by the labels it is
    labelled by, as (what it counts, count)."""
    found = []
    for _, keys in COUNT_ROWS:
        wanted = [texts.get(language, k) for k in keys]
        node = program.find(lambda n: role(n) == pyatspi.ROLE_LABEL
                            and [t.name for t in labelled_by(n)] == wanted,
                            what='the count labelled ' + repr(wanted))
        found.append((' '.join(wanted), node))
    return found


def round_half_even(x):
    return int(round(x))  # Python rounds halves to the even neighbour


def expected_counts(inductance, own_diameter, texts):
    """The counts by the formulas, the MLT diameters read from the labels."""
    def mlt_diameter(key):
        match = re.search(r'd = ([0-9.]+)', texts.ru(key))
        return float(match.group(1))
    values = [32 * math.sqrt(inductance / own_diameter)]
    for _, keys in COUNT_ROWS[1:6]:
        values.append(32 * math.sqrt(inductance / mlt_diameter(keys[1])))
    values.append(8.5 * math.sqrt(inductance))
    return [str(round_half_even(v)) for v in values]


def log(*parts):
    print(*parts, flush=True)


def run(main):
    """Runs a test body; a Failure ends the run with status 1."""
    try:
        main()
    except Failure as failure:
        print('FAILED: ' + str(failure), file=sys.stderr, flush=True)
        sys.exit(1)


if __name__ == '__main__':
    run(lambda: _second_client(sys.argv[1:]))
