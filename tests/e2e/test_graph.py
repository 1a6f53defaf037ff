"""Graph mode from a user's seat: the largest value shown as the result, and on the screen the
green axes along the left and bottom edges of the drawing surface, the black curve through every
grid point, and nothing drawn elsewhere."""

import sys
import unittest

from rentcalc_e2e import (DEADLINE, INPUTS, SUMMA, E2eError, Rentcalc, accumulated_sum,
                          distance_to_polyline, float32, period_grid, wait_until)

GREEN = (0, 255, 0)
BLACK = (0, 0, 0)
# how far inside the surface's rectangle its drawing area may start (a sunken border)
EDGE = 6


def is_dark(colour):
    return max(colour) < 110


class GraphTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())  # the app a test started last
        self.app.start()

    def test_graph_draws_axes_and_curve(self):
        cases = [
            ("two years, step 1: points at 0, 1, 2",
             ["2", "10", "1000", "5", "1", "1"], "click", "2150"),
            ("ten years of quarterly payments, step 0.5",
             ["10", "12", "100", "3", "4", "0.5"], "click", "12369.92"),
            # after a different result, so that the one shown must be new
            ("two years, step 0.1, typed with Enter through all six fields",
             ["2", "10", "1000", "5", "1", "0.1"], "enter", "2150"),
        ]
        for row, values, how, expected in cases:
            with self.subTest(row):
                self.app.key("ctrl+g")
                wait_until(lambda: all(self.app.read(n) == "" for n in INPUTS), DEADLINE,
                           "Ctrl+G to empty the fields")
                if how == "click":
                    for name, text in zip(INPUTS, values):
                        self.app.fill(name, text)
                    self.app.click(self.app.button())
                else:
                    self.app.click(self.app.field(INPUTS[0]))
                    for name, text in zip(INPUTS, values):
                        wait_until(lambda: self.app.has_focus(self.app.field(name)), DEADLINE,
                                   f"Enter to bring the focus to {name!r}")
                        self.app.type(text)
                        self.app.key("Return")
                    wait_until(lambda: self.app.has_focus(self.app.button()), DEADLINE,
                               "Enter in the graph step to bring the focus to the button")
                    self.app.key("space")
                wait_until(lambda: self.app.read(SUMMA) == expected, DEADLINE,
                           lambda: f"{SUMMA!r} to show {expected!r} "
                                   f"(shows {self.app.read(SUMMA)!r})")
                self.assertEqual(self.app.dialogs(), [])
                self.check_drawing([float(v) for v in values])

    def check_drawing(self, values):
        n, rate, payment, growth, pays, step = values

        def f(k):
            return accumulated_sum(k, rate, payment, growth, pays)

        grid = period_grid(n, step)
        vmax = max([f(float32(n))] + [f(k) for k in grid])

        surface = self.app.drawing_surface()
        image = wait_until(lambda: self._drawn(surface), DEADLINE,
                           "green axes on the drawing surface", interval=0.2)
        w, h = image.width, image.height

        # The bottom axis: the lowest row near the bottom edge that is mostly green; the left
        # axis: the leftmost such column near the left edge. Their far ends give the scale.
        bottom = self._axis_row(image)
        left = self._axis_column(image)
        self.assertIsNotNone(bottom, f"no green axis along the bottom edge of the {w}x{h} surface")
        self.assertIsNotNone(left, f"no green axis along the left edge of the {w}x{h} surface")
        oy, ox = bottom, left
        right = max(x for x in range(w) if image.pixel(x, oy) == GREEN)
        top = min(y for y in range(h) if image.pixel(ox, y) == GREEN)
        self.assertGreaterEqual(right, w - 1 - EDGE,
                                "the bottom axis does not reach the right edge")
        self.assertLessEqual(top, EDGE, "the left axis does not reach the top edge")

        def to_pixel(k, v):
            return (ox + k / n * (right - ox), oy - v / vmax * (oy - top))

        # the minimum (0 at the origin here) carries an 8-pixel dot over the axes' corner
        self.assertIsNotNone(image.find(BLACK, ox, oy - 3, ox + 3, oy),
                             f"no black minimum marker at the origin ({ox}, {oy})")

        points = [to_pixel(k, f(k)) for k in grid]
        for k, (px, py) in zip(grid, points):
            found = image.find(BLACK, round(px) - 3, round(py) - 3, round(px) + 3, round(py) + 3)
            self.assertIsNotNone(found, f"no black pixel near grid point {k:g} at "
                                        f"({px:.0f}, {py:.0f}) of the {w}x{h} surface")
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            mx, my = round((ax + bx) / 2), round((ay + by) / 2)
            near = [image.pixel(x, y) for x in range(max(0, mx - 3), min(w, mx + 4))
                    for y in range(max(0, my - 3), min(h, my + 4))]
            self.assertTrue(any(is_dark(c) for c in near),
                            f"no dark pixel near the segment midpoint ({mx}, {my})")

        # away from the curve and the axes the surface keeps its background
        stray = []
        for y in range(top + EDGE, oy - EDGE, 12):
            for x in range(ox + EDGE, right - EDGE, 12):
                if distance_to_polyline(x, y, points) > 12 and image.pixel(x, y) in (BLACK, GREEN):
                    stray.append((x, y, image.pixel(x, y)))
        self.assertEqual(stray, [], "pixels drawn away from the curve and the axes")

    def _drawn(self, surface):
        image = self.app.grab(surface)
        return image if self._axis_row(image) is not None else None

    @staticmethod
    def _axis_row(image):
        for y in range(image.height - 1, max(-1, image.height - 1 - EDGE - 2), -1):
            greens = sum(1 for x in range(image.width) if image.pixel(x, y) == GREEN)
            if greens > image.width * 0.6:
                return y
        return None

    @staticmethod
    def _axis_column(image):
        for x in range(0, min(image.width, EDGE + 2)):
            greens = sum(1 for y in range(image.height) if image.pixel(x, y) == GREEN)
            if greens > image.height * 0.6:
                return x
        return None


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")
