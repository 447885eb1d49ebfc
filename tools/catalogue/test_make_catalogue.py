#!/usr/bin/env python3
"""The catalogue check refuses entries a player would find broken."""

import copy
import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_catalogue as mc  # noqa: E402


class EntryRules(unittest.TestCase):
    def setUp(self):
        self.doc = mc.document()

    def problems_after(self, change):
        doc = copy.deepcopy(self.doc)
        change(doc)
        return mc.validate(doc)

    def test_the_shipped_tables_pass(self):
        self.assertEqual(mc.validate(self.doc), [])

    def test_each_broken_entry_is_named(self):
        def set_field(key, index, field, value):
            def change(doc):
                doc[key][index]["obj"][field] = value
            return change

        def duplicate(key, index):
            def change(doc):
                doc[key].append(copy.deepcopy(doc[key][index]))
            return change

        cases = [
            ("empty maker", set_field("cpuList", 0, "manufacturer", ""), "empty maker"),
            ("blank model", set_field("ramList", 1, "model", "  "), "empty maker"),
            ("empty system name", set_field("osList", 0, "osName", ""), "empty maker"),
            ("negative price", set_field("hddList", 0, "factoryPrice", -1.0), "price"),
            ("infinite price", set_field("ssdList", 0, "factoryPrice", float("inf")), "price"),
            ("rating 0", set_field("coolerList", 0, "rating", 0.0), "rating"),
            ("rating 5.5", set_field("videoCardList", 0, "rating", 5.5), "rating"),
            ("level 0", set_field("pcCaseList", 0, "minimumRequiredLevel", 0), "level"),
            ("level 21", set_field("motherBoardList", 0, "minimumRequiredLevel", 21), "level"),
            ("duplicate row", duplicate("powerSupplyList", 2), "listed twice"),
        ]
        for name, change, fragment in cases:
            with self.subTest(name):
                problems = self.problems_after(change)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(fragment, problems[0])

    def test_same_model_from_two_chip_makers_is_not_a_duplicate(self):
        def change(doc):
            twin = copy.deepcopy(doc["videoCardList"][0])
            twin["obj"]["chipManufacturer"] = "OTHERCHIP"
            doc["videoCardList"].append(twin)
        self.assertEqual(self.problems_after(change), [])


if __name__ == "__main__":
    unittest.main()
