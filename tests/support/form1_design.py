"""Form1's design as the end-to-end tests, the scripts and the benchmarks know it, in
pixels at 96 dots per inch on the tests' screen: where the window's outer frame stands,
where each component stands in the client area, and the screen itself.

Written here and not read from the program's own descriptions (ui/qt/Unit1.ui,
ui/windows/Unit1.rc): there are two of them, one per toolkit, and a test that took
its expectations from the description under test would pass whatever it said.
"""

# The outer frame on the screen, the window manager's decoration included:
# left, top, width, height.
FRAME = (286, 327, 435, 300)

# Each component's left, top, width and height in the client area, in tab order.
COMPONENTS = {
    "Memo1": (48, 176, 193, 89),
    "Button1": (128, 24, 153, 25),
    "Memo2": (48, 72, 113, 97),
    "Memo3": (192, 72, 113, 97),
}

# The tests' X server's one screen.
SCREEN = (1280, 1024)


def inside(component):
    """A point inside `component`, its middle, in client-area pixels: where a click on it
    lands."""
    left, top, width, height = COMPONENTS[component]
    return left + width // 2, top + height // 2


def as_argument(rect):
    """`rect` as the benchmark's bare window takes it: "left,top,width,height"."""
    return ",".join(map(str, rect))
