#!/usr/bin/env python3
"""The style's rule on the generators: a colour role is found shared or by its area, an
unknown one is refused by name, every UI generator and module (and a new one added to the
list) is checked for literal colours, and a literal planted in one is found with its line."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_assets  # noqa: E402
import uiassets  # noqa: E402


class RolesTest(unittest.TestCase):
    def test_roles_are_found_shared_and_by_area(self):
        style = {"text": "#010203FF", "os": {"taskbar": "#0A0B0C"}, "rooms": {"lamp": [1, 0.5, 0, 1]}}
        saved = uiassets.STYLE["colours"]
        uiassets.STYLE["colours"] = style
        try:
            self.assertEqual(uiassets.colour("text"), "#010203FF")
            self.assertEqual(uiassets.colour("os.taskbar"), "#0A0B0C")
            self.assertEqual(uiassets.colour("#ABCDEF"), "#ABCDEF")
            self.assertEqual(uiassets.rgba("rooms.lamp"), [1, 0.5, 0, 1])
            for wrong, says in [("nope", "no colour 'nope'"), ("os.nope", "no colour 'os.nope'"),
                                ("shops.panel", "no colour group 'shops'"), ("os", "no colour 'os'"),
                                ("rooms.lamp", "not written as"), ]:
                with self.assertRaises(SystemExit) as refused:
                    uiassets.colour(wrong)
                self.assertIn(says, str(refused.exception), wrong)
            with self.assertRaises(SystemExit):
                uiassets.rgba("text")
        finally:
            uiassets.STYLE["colours"] = saved


class LiteralsTest(unittest.TestCase):
    def test_every_ui_generator_and_its_modules_are_checked(self):
        styled = set(make_assets.STYLED_GENERATORS)
        for rel in make_assets.GENERATORS:
            self.assertEqual(rel in styled, rel not in make_assets.NOT_UI, rel)
        for modules in make_assets.MODULES.values():
            self.assertTrue(styled.issuperset(modules))
        self.assertIn("common/uiassets.py", styled)
        for rel in styled:
            self.assertTrue(os.path.exists(os.path.join(make_assets.TOOLS, rel)), rel)

    def test_the_shipped_generators_write_no_literal(self):
        self.assertEqual([line for rel in make_assets.STYLED_GENERATORS
                          for line in make_assets.literal_colours(rel)], [])

    def test_a_planted_literal_is_found_with_its_line(self):
        with tempfile.NamedTemporaryFile("w", suffix=".py", dir=make_assets.TOOLS, delete=False) as f:
            f.write('title = label("T", colour="text")\nbar = image("#1E2229CC")\nx = "#12345"\n')
        try:
            rel = os.path.basename(f.name)
            self.assertEqual(make_assets.literal_colours(rel),
                             [f'{rel}:2: bar = image("#1E2229CC")'])
        finally:
            os.unlink(f.name)


if __name__ == "__main__":
    unittest.main()
