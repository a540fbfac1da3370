#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The window program chokecalc.exe under Wine, as a user sees it.

Run on a private X server with openbox (tests/with-xvfb --wm):

  window_test.py --program chokecalc.exe --probe win_probe.exe --prefix DIR
                 --source SOURCE-TREE --website URL [--dpi N]
                 [--screenshots DIR] [unittest options]

At 96 dpi it runs every behaviour of the two windows; with --dpi 120 or 144
it sets the resolution in the prefix's registry first and checks the scaled
sizes. Screenshots of both windows in both languages go to --screenshots.
"""

import argparse
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import win32_driver as d  # noqa: E402

ARGS = None
RESULTS = ["CustomResult", "MLT0125Result", "MLT025Result", "MLT05Result",
           "MLT1Result", "MLT2Result", "Ferrite28Result"]
SS_TYPEMASK, SS_ICON = 0x1F, 0x3


class Session:
    """What every test of one run shares: the prefix, the probe, the texts."""

    def __init__(self, args):
        os.makedirs(os.path.dirname(os.path.abspath(args.prefix)), exist_ok=True)
        self.log = open(args.prefix + ".log", "ab")
        self.prefix = d.Prefix(os.path.abspath(args.prefix),
                               os.path.join(args.source, "tests", "with-wine"), self.log)
        self.prefix.set_dpi(args.dpi)
        self.probe = d.Probe(self.prefix, args.probe)
        self.dpi = args.dpi
        src = args.source
        self.main_layout = d.Layout(os.path.join(src, "ui", "main_window.layout"))
        self.about_layout = d.Layout(os.path.join(src, "ui", "about_dialog.layout.in"))
        self.ru = d.catalog_texts(os.path.join(src, "i18n", "project1.ru.po.in"), args.website)
        self.en = d.catalog_texts(os.path.join(src, "i18n", "project1.en.po.in"), args.website)
        self.x = d.X(self.log)

    def close(self):
        self.probe.close()
        self.prefix.kill()
        self.log.close()


SESSION = None


def setUpModule():
    global SESSION
    SESSION = Session(ARGS)
    # The resolution the programs will see, read as a program reads it.
    actual = SESSION.probe.ask("dpi")["dpi"]
    if actual != ARGS.dpi:
        raise AssertionError(f"the prefix answers {actual} dpi, not {ARGS.dpi}")


def tearDownModule():
    SESSION.close()


def expected(language, key):
    """The text a key shows in a language: its translation, or, where the
    catalog has none, the Russian text it keeps (the start text, which is
    the source text of every entry)."""
    source, translation = (SESSION.en if language == "en" else SESSION.ru)[key]
    return translation if translation is not None else source


class ChokecalcTest(unittest.TestCase):
    """Starts chokecalc.exe afresh for each test and names its controls."""

    def setUp(self):
        self.s = SESSION
        self.program = d.Program(self.s.prefix, self.s.probe, ARGS.program)
        self.addCleanup(self.program.kill)
        self.main = self.program.main_window()
        self.controls = self.name(self.s.main_layout, self.main)

    def name(self, layout, window):
        """Names the window's controls once each stands at its place: a
        window may be shown while its controls are still being laid out."""
        missing = []

        def placed():
            window_now = self.program.describe(window["hwnd"])
            children = self.program.children(window["hwnd"])
            named = d.name_controls(layout, window_now, children, self.s.dpi)
            missing[:] = [n for n in layout.order
                          if layout.controls[n]["kind"] in ("TLabel", "TEdit", "TButton", "TBitBtn")
                          and n not in named]
            return None if missing else named
        try:
            return d.wait_for("the controls at their places", placed, limit=10)
        except AssertionError:
            self.fail(f"controls not found at their places: {missing}")

    # Reading.
    def text(self, name, controls=None):
        return self.program.describe((controls or self.controls)[name]["hwnd"])["text"]

    def results(self):
        return [self.text(n) for n in RESULTS]

    def wait_results(self, want):
        return d.wait_for(f"counts {want}", lambda: self.results() == want, limit=10)

    def focus(self):
        return self.s.probe.ask("focus", self.main["hwnd"])["focus"]

    def focused_name(self, controls=None):
        hwnd = self.focus()
        for name, child in (controls or self.controls).items():
            if child["hwnd"] == hwnd:
                return name
        return None

    def centre(self, window):
        x, y, w, h = window["rect"]
        return x + w // 2, y + h // 2

    # Acting as a user.
    def click(self, name, controls=None):
        """A real click in the middle of a control, wherever it is now."""
        hwnd = (controls or self.controls)[name]["hwnd"]
        self.s.x.click(*self.centre(self.program.describe(hwnd)))

    def move_main(self, x, y):
        """Moves the main window as a user would, through the window
        manager, and waits until the program sees it there."""
        before = self.program.describe(self.main["hwnd"])["rect"][:2]
        title = self.program.describe(self.main["hwnd"])["text"]
        self.s.x.xdotool("search", "--name", "^" + title + "$", "windowmove", "--sync", x, y)
        d.wait_for("the main window to move",
                   lambda: self.program.describe(self.main["hwnd"])["rect"][:2] != before,
                   limit=10)

    def click_into(self, name):
        """Puts the focus into an entry with the mouse, as a user does."""
        self.click(name)
        d.wait_for(f"the focus in {name}", lambda: self.focused_name() == name, limit=10)

    def set_text(self, name, text):
        """Sets an entry's text as a paste would: one change."""
        self.s.probe.ask("settext", self.controls[name]["hwnd"], text)

    # Message boxes.
    def boxes(self):
        return [w for w in self.program.visible_windows() if w["class"] == "#32770"]

    def answer_box(self):
        """Waits for one input error box, reads it and presses its OK with
        BM_CLICK: returns (caption, text)."""
        box = d.wait_for("an error box", lambda: (self.boxes() or [None])[0], limit=10)
        self.assertFalse(self.program.describe(self.main["hwnd"])["enabled"],
                         "the main window takes input while the box is open")
        children = self.program.children(box["hwnd"])
        statics = [c for c in children if c["class"] == "Static"]
        icons = [c for c in statics if c["style"] & SS_TYPEMASK == SS_ICON]
        texts = [c["text"] for c in statics if c["style"] & SS_TYPEMASK != SS_ICON and c["text"]]
        buttons = [c for c in children if c["class"] == "Button" and c["visible"]]
        self.assertEqual(len(icons), 1, "the box shows no icon")
        self.assertTrue(self.is_error_icon(icons[0]["rect"]), "the icon is not the error icon")
        self.assertEqual([b["text"] for b in buttons], ["OK"])
        self.assertEqual(len(texts), 1)
        self.s.probe.ask("click", buttons[0]["hwnd"])
        d.wait_for("the box to close",
                   lambda: box["hwnd"] not in [b["hwnd"] for b in self.boxes()], limit=10)
        return box["text"], texts[0]

    def is_error_icon(self, rect):
        """The error icon is a red disc: most of its pixels are red."""
        pixels = self.s.x.pixels(rect)
        red = sum(1 for i in range(0, len(pixels), 3)
                  if pixels[i] > 150 and pixels[i + 1] < 100 and pixels[i + 2] < 100)
        return red > len(pixels) // 3 * 0.3

    def no_box(self):
        time.sleep(0.3)
        self.assertEqual(self.boxes(), [], "an error box opened")

    def wait_caption(self, language):
        """Waits for the main window's caption in a language, the sign that
        a language switch has gone through."""
        d.wait_for(f"the {language} caption",
                   lambda: self.program.describe(self.main["hwnd"])["text"]
                   == expected(language, "tfmain.caption"), limit=10)

    # The About dialog.
    def about(self):
        """The About dialog's top-level window, shown or not (None before
        its native window exists)."""
        size = list(self.s.about_layout.client_size(self.s.dpi))
        for w in self.program.windows():
            if w["hwnd"] != self.main["hwnd"] and w["class"] != "#32770" and \
                    w["client"][2:] == size:
                return w
        return None

    def open_about(self):
        self.click("BitBtn2")
        about = d.wait_for("the About dialog", lambda: (
            lambda w: w if w and w["visible"] else None)(self.about()), limit=10)
        return about, self.name(self.s.about_layout, about)

    def wait_closed(self):
        d.wait_for("the About dialog to close", lambda: not self.about()["visible"], limit=10)
        d.wait_for("the main window to take input again",
                   lambda: self.program.describe(self.main["hwnd"])["enabled"], limit=10)

    def window_texts(self, window, controls, prefix):
        texts = {prefix + ".caption": self.program.describe(window["hwnd"])["text"]}
        for name, child in controls.items():
            key = f"{prefix}.{name.lower()}.caption"
            if key in self.s.ru:
                texts[key] = self.program.describe(child["hwnd"])["text"]
        return texts

    def expected_texts(self, language, prefix, keys, before=None):
        """The texts of a window's keys in a language; a text without a
        translation keeps what it showed before the switch (before)."""
        catalog = self.s.en if language == "en" else self.s.ru
        return {k: before[k] if before is not None and catalog[k][1] is None
                else expected(language, k) for k in keys if k.startswith(prefix + ".")}


class StartTest(ChokecalcTest):
    def test_starts_in_russian_with_seven_question_marks(self):
        texts = self.window_texts(self.main, self.controls, "tfmain")
        self.assertEqual(texts, self.expected_texts("ru", "tfmain", texts))
        self.assertEqual(texts["tfmain.caption"], "Расчет простых самодельных дросселей")
        self.assertEqual(self.results(), ["?"] * 7)
        self.assertEqual(self.text("CustomD"), "4")
        self.assertEqual(self.text("LDest"), "")
        self.assertEqual(self.text("Button1"), "EN")
        self.assertEqual(self.text("Button2"), "RU")

    def test_first_focus_in_custom_d_with_its_text_selected(self):
        d.wait_for("the main window in front",
                   lambda: self.s.probe.ask("focus", self.main["hwnd"])["foreground"]
                   == self.main["hwnd"], limit=10)
        self.assertEqual(self.focused_name(), "CustomD")
        sel = self.s.probe.ask("selection", self.controls["CustomD"]["hwnd"])
        self.assertEqual((sel["start"], sel["end"]), (0, 1))
        # A digit typed at once replaces the 4.
        self.s.x.type("5")
        d.wait_for("CustomD to read 5", lambda: self.text("CustomD") == "5", limit=10)
        self.no_box()

    def test_window_sizes_and_frame(self):
        self.assertEqual(tuple(self.main["client"][2:]), self.s.main_layout.client_size(self.s.dpi))
        style = self.main["style"]
        WS_THICKFRAME, WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_SYSMENU = \
            0x40000, 0x10000, 0x20000, 0x80000
        self.assertFalse(style & WS_THICKFRAME, "the main window can be resized")
        self.assertFalse(style & WS_MAXIMIZEBOX, "the main window can be maximised")
        self.assertTrue(style & WS_MINIMIZEBOX and style & WS_SYSMENU)
        for name, child in self.controls.items():
            c = self.s.main_layout.controls[name]
            if c["kind"] in ("TEdit", "TButton", "TBitBtn"):
                f = self.s.dpi / 96
                self.assertEqual(child["rect"][2:], [d.round_half_even(c["width"] * f),
                                                     d.round_half_even(c["height"] * f)], name)


class TypingTest(ChokecalcTest):
    def test_counts_follow_each_keystroke(self):
        self.click_into("LDest")
        self.s.x.type("1")
        self.wait_results(["16", "25", "23", "18", "14", "12", "8"])
        self.s.x.type("0")
        self.wait_results(["51", "78", "72", "58", "43", "38", "27"])
        self.s.x.type("0")
        self.wait_results(["160", "245", "226", "185", "136", "119", "85"])
        self.s.x.key("BackSpace", "BackSpace", "BackSpace")
        self.wait_results(["0"] * 7)
        self.no_box()

    def test_emptying_custom_d_zeroes_only_its_count(self):
        self.click_into("LDest")
        self.s.x.type("10")
        self.wait_results(["51", "78", "72", "58", "43", "38", "27"])
        # A click into an entry selects everything; BackSpace then empties it.
        self.click_into("CustomD")
        self.s.x.key("BackSpace")
        self.wait_results(["0", "78", "72", "58", "43", "38", "27"])
        self.s.x.type(".25")
        self.wait_results(["202", "78", "72", "58", "43", "38", "27"])
        self.no_box()

    def test_maximum_lengths_nine_and_three(self):
        self.click_into("CustomD")
        self.s.x.type("12.5")
        d.wait_for("CustomD to hold 12.", lambda: self.text("CustomD") == "12.", limit=10)
        self.click_into("LDest")
        self.s.x.type("12345678901")
        d.wait_for("LDest to hold nine digits", lambda: self.text("LDest") == "123456789",
                   limit=10)
        time.sleep(0.2)
        self.assertEqual(self.text("LDest"), "123456789")

    def test_golden_table_through_the_entry(self):
        """Each entry text of the golden table that fits LDest and needs no
        box, set as a paste would: the seven counts of its row."""
        rows = []
        with open(os.path.join(ARGS.source, "tests", "calc", "golden_table.txt")) as f:
            for line in f:
                if line.startswith("#"):
                    continue
                quoted, rest = line.rsplit('"', 1)
                text = quoted[1:]
                fields = rest.split()
                if "\\" in text or len(text) > 9 or fields[0] == "-" or not text:
                    continue
                value = fields[0]
                if value != "nan" and int(value, 16) >> 63 and value != "8000000000000000":
                    continue  # a negative number (not -0) brings a box
                rows.append((text, fields[-7:]))
        self.assertGreater(len(rows), 50)
        differ = []
        for text, counts in rows:
            self.set_text("LDest", text)
            got = self.results()
            if self.boxes():
                self.fail(f"{text!r} brought an error box")
            if got != counts:
                differ.append((text, got, counts))
        self.assertEqual(differ, [], f"{len(differ)} of {len(rows)} rows differ")


class ErrorBoxTest(ChokecalcTest):
    NUMBERS = "unit1.msgnumallowed"
    POSITIVE = "unit1.msgpositivenumallowed"
    CAPTION = "unit1.msginputerror"

    def test_letters_bring_the_numbers_only_box_and_zeros(self):
        self.click_into("LDest")
        self.s.x.type("a")
        self.assertEqual(self.answer_box(), (expected("ru", self.CAPTION), expected("ru", self.NUMBERS)))
        self.assertEqual(expected("ru", self.CAPTION), "Ошибка ввода")
        self.wait_results(["0"] * 7)
        self.assertEqual(self.text("LDest"), "a")
        self.assertTrue(self.program.describe(self.main["hwnd"])["enabled"])

    # The focus comes back to the entry as the box closes, with the text
    # and the caret as they were (as on GTK), so the user gets "-5".
    def test_minus_typed_key_by_key(self):
        self.click_into("LDest")
        self.s.x.type("-")
        self.assertEqual(self.answer_box()[1], expected("ru", self.NUMBERS))
        # The user goes on typing where the focus was before the box.
        d.wait_for("the focus back in LDest", lambda: self.focused_name() == "LDest", limit=10)
        self.s.x.type("5")
        self.assertEqual(self.answer_box()[1], expected("ru", self.POSITIVE))
        self.wait_results(["0"] * 7)
        self.assertEqual(self.text("LDest"), "-5")
        self.no_box()

    def test_pasted_negative_number_brings_one_positive_numbers_box(self):
        self.set_text("LDest", "-7")
        self.assertEqual(self.answer_box()[1], expected("ru", self.POSITIVE))
        self.wait_results(["0"] * 7)
        self.no_box()

    def test_both_entries_bad_give_two_boxes_inductance_first(self):
        self.set_text("CustomD", "x")
        self.assertEqual(self.answer_box()[1], expected("ru", self.NUMBERS))
        self.wait_results(["0", "0", "0", "0", "0", "0", "0"])
        self.set_text("LDest", "-5")
        self.assertEqual(self.answer_box()[1], expected("ru", self.POSITIVE))
        self.assertEqual(self.answer_box()[1], expected("ru", self.NUMBERS))
        self.no_box()


class LanguageTest(ChokecalcTest):
    def about_texts(self):
        about, controls = self.open_about()
        texts = self.window_texts(about, controls, "tfabout")
        texts["ok"] = self.text("BitBtn1", controls)
        self.s.probe.ask("click", controls["BitBtn1"]["hwnd"])
        d.wait_for("the About dialog to close", lambda: not self.about()["visible"], limit=10)
        return texts

    def main_texts(self):
        return self.window_texts(self.main, self.controls, "tfmain")

    def kept(self):
        return [self.text("LDest"), self.text("CustomD")] + self.results()

    def test_en_switches_every_text_and_keeps_entries_and_counts(self):
        self.click_into("LDest")
        self.s.x.type("10")
        self.wait_results(["51", "78", "72", "58", "43", "38", "27"])
        before = self.kept()
        russian = self.main_texts()
        russian_about = self.about_texts()
        self.click("Button1")
        self.wait_caption("en")
        # The hidden dialog has been switched too, before it is shown again.
        hidden = self.about()
        self.assertFalse(hidden["visible"])
        self.assertEqual(hidden["text"], expected("en", "tfabout.caption"))
        main = self.main_texts()
        self.assertEqual(main, self.expected_texts("en", "tfmain", main, russian))
        self.assertEqual(self.kept(), before)
        about = self.about_texts()
        want = self.expected_texts("en", "tfabout", about)
        want["ok"] = russian_about["ok"]
        self.assertEqual(about, want)
        self.assertEqual(about["tfabout.label3.caption"], russian_about["tfabout.label3.caption"])
        self.assertEqual(about["ok"], "&OK")
        # An error box now speaks English.
        self.set_text("CustomD", "1,5")
        self.assertEqual(self.answer_box(), ("Input error", "Only numbers are allowed!"))
        # And RU restores every text byte for byte; the counts stay as the
        # last change left them.
        shown = self.main_texts()
        self.click("Button2")
        self.wait_caption("ru")
        main = self.main_texts()
        self.assertEqual(main, self.expected_texts("ru", "tfmain", main, shown))
        self.assertEqual({k: v for k, v in main.items() if self.s.ru[k][1] is not None},
                         {k: v for k, v in russian.items() if self.s.ru[k][1] is not None})
        self.assertEqual(self.about_texts(), russian_about)
        self.set_text("LDest", "-1")
        self.assertEqual(self.answer_box(), ("Ошибка ввода", expected("ru", "unit1.msgpositivenumallowed")))
        self.assertEqual(self.answer_box(), ("Ошибка ввода", expected("ru", "unit1.msgnumallowed")))

    def test_about_opened_first_after_a_switch_is_in_the_new_language(self):
        # The dialog has no window of its own until it is first opened, so
        # the switch reaches it while it has none.
        self.assertIsNone(self.about(), "the hidden About dialog has a window at start-up")
        self.click("Button1")
        self.wait_caption("en")
        self.assertIsNone(self.about())
        about = self.about_texts()
        want = self.expected_texts("en", "tfabout", about)
        want["ok"] = "&OK"
        self.assertEqual(about, want)

    def test_switch_with_bad_text_shows_no_box_and_en_twice_is_en(self):
        self.set_text("LDest", "abc")
        self.answer_box()
        russian = self.main_texts()
        self.click("Button1")
        self.click("Button1")
        self.wait_caption("en")
        self.no_box()
        main = self.main_texts()
        self.assertEqual(main, self.expected_texts("en", "tfmain", main, russian))
        self.assertEqual(self.kept(), ["abc", "4"] + ["0"] * 7)


class AboutTest(ChokecalcTest):
    def check_centred(self, about):
        main = self.program.describe(self.main["hwnd"])
        mx, my, mw, mh = main["rect"]
        ax, ay, aw, ah = about["rect"]
        self.assertEqual((ax, ay), (mx + (mw - aw) // 2, my + (mh - ah) // 2),
                         f"About {about['rect']} is not centred over {main['rect']}")

    def test_modal_centred_and_closed_by_ok_enter_and_close_control(self):
        # Room all round, so that nothing keeps the dialog from its place.
        self.move_main(300, 250)
        about, controls = self.open_about()
        self.assertEqual(tuple(about["client"][2:]), self.s.about_layout.client_size(self.s.dpi))
        self.assertEqual(about["owner"], self.main["hwnd"])
        # A dialog frame of fixed size (which carries no window icon).
        WS_THICKFRAME, WS_MAXIMIZEBOX, WS_EX_DLGMODALFRAME = 0x40000, 0x10000, 0x1
        self.assertFalse(about["style"] & (WS_THICKFRAME | WS_MAXIMIZEBOX))
        self.assertTrue(about["exstyle"] & WS_EX_DLGMODALFRAME)
        self.assertFalse(self.program.describe(self.main["hwnd"])["enabled"])
        self.check_centred(about)
        d.wait_for("the focus on OK", lambda: self.focused_name(controls) == "BitBtn1", limit=10)
        texts = self.window_texts(about, controls, "tfabout")
        self.assertEqual(texts, self.expected_texts("ru", "tfabout", texts))
        # OK by a click.
        self.click("BitBtn1", controls)
        self.wait_closed()
        # Enter at once.
        about, controls = self.open_about()
        d.wait_for("the focus on OK", lambda: self.focused_name(controls) == "BitBtn1", limit=10)
        self.s.x.key("Return")
        self.wait_closed()
        # The frame's close control, through the window manager.
        about, controls = self.open_about()
        self.s.x.key("alt+F4")
        self.wait_closed()
        # The OK button's mnemonic.
        about, controls = self.open_about()
        d.wait_for("the focus on OK", lambda: self.focused_name(controls) == "BitBtn1", limit=10)
        self.s.x.key("alt+o")
        self.wait_closed()
        self.assertEqual(self.program.process.poll(), None, "closing About ended the program")
        self.assertEqual(self.results(), ["?"] * 7)

    def test_centred_again_over_the_moved_main_window(self):
        about, _ = self.open_about()
        self.s.x.key("Return")
        self.wait_closed()
        self.move_main(400, 300)
        about, _ = self.open_about()
        self.check_centred(about)


class CloseTest(ChokecalcTest):
    def test_red_cross_ends_with_status_0(self):
        self.click("BitBtn1")
        self.assertEqual(self.program.wait_end(), 0)

    def test_close_control_ends_with_status_0(self):
        self.s.probe.ask("close", self.main["hwnd"])
        self.assertEqual(self.program.wait_end(), 0)

    def test_close_by_window_manager_with_about_shown_once(self):
        about, _ = self.open_about()
        self.s.x.key("Return")
        self.wait_closed()
        self.click("LDest")
        self.s.x.key("alt+F4")
        self.assertEqual(self.program.wait_end(), 0)


class KeyboardTest(ChokecalcTest):
    def test_tab_order(self):
        d.wait_for("the focus in CustomD", lambda: self.focused_name() == "CustomD", limit=10)
        seen = []
        for _ in range(6):
            self.s.x.key("Tab")
            time.sleep(0.1)
            seen.append(d.wait_for("a focused control", self.focused_name, limit=10))
        self.assertEqual(seen, ["BitBtn1", "BitBtn2", "Button1", "Button2", "LDest", "CustomD"])
        # Focus by the keyboard selects the whole entry.
        sel = self.s.probe.ask("selection", self.controls["CustomD"]["hwnd"])
        self.assertEqual((sel["start"], sel["end"]), (0, 1))

    def test_enter_selects_the_whole_entry(self):
        self.click_into("LDest")
        self.s.x.type("12")
        d.wait_for("LDest to hold 12", lambda: self.text("LDest") == "12", limit=10)
        sel = self.s.probe.ask("selection", self.controls["LDest"]["hwnd"])
        self.assertEqual((sel["start"], sel["end"]), (2, 2))
        self.s.x.key("Return")
        d.wait_for("the whole text selected", lambda: (lambda r: (r["start"], r["end"]))(
            self.s.probe.ask("selection", self.controls["LDest"]["hwnd"])) == (0, 2), limit=10)
        self.assertEqual(self.text("LDest"), "12")
        self.no_box()


class ScreenshotTest(ChokecalcTest):
    """Both windows in both languages, with L = 10, for a look."""

    def shoot(self, window, name):
        path = os.path.join(ARGS.screenshots, f"win32-{name}-{self.s.dpi}dpi.png")
        time.sleep(0.5)  # the last paint
        self.s.x.screenshot(path, self.program.describe(window["hwnd"])["rect"])
        self.assertTrue(os.path.getsize(path) > 0)

    def test_screenshots(self):
        if not ARGS.screenshots:
            self.skipTest("no --screenshots folder")
        os.makedirs(ARGS.screenshots, exist_ok=True)
        self.click_into("LDest")
        self.s.x.type("10")
        self.wait_results(["51", "78", "72", "58", "43", "38", "27"])
        for language, button in (("ru", None), ("en", "Button1")):
            if button:
                self.click(button)
                self.wait_caption(language)
            self.click("LDest")
            self.shoot(self.main, f"main-window-{language}")
            about, controls = self.open_about()
            self.shoot(about, f"about-{language}")
            self.s.probe.ask("click", controls["BitBtn1"]["hwnd"])
            d.wait_for("the About dialog to close", lambda: not self.about()["visible"], limit=10)


class ScalingTest(ChokecalcTest):
    """The scaled sizes at the prefix's resolution (run with --dpi)."""

    def test_windows_have_the_scaled_sizes(self):
        f = self.s.dpi / 96
        self.assertEqual(tuple(self.main["client"][2:]),
                         (d.round_half_even(578 * f), d.round_half_even(401 * f)))
        for name in ("LDest", "CustomD", "BitBtn1", "Button1"):
            c = self.s.main_layout.controls[name]
            self.assertEqual(self.controls[name]["rect"][2:],
                             [d.round_half_even(c["width"] * f), d.round_half_even(c["height"] * f)],
                             name)
        about, controls = self.open_about()
        self.assertEqual(tuple(about["client"][2:]),
                         (d.round_half_even(441 * f), d.round_half_even(443 * f)))
        c = self.s.about_layout.controls["BitBtn1"]
        self.assertEqual(controls["BitBtn1"]["rect"][2:],
                         [d.round_half_even(c["width"] * f), d.round_half_even(c["height"] * f)])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--website", required=True)
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("--screenshots")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
