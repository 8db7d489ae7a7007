"""How start_wine treats the prefix it is given, with stand-ins for Wine's loader and
server that record what they were asked: a prefix is made whole once, kept after that,
and made anew when its making was cut short.
"""

import os
import stat
import tempfile
import unittest

from tests.support import wine_environment

# The loader: wineboot leaves a registry, as Wine's does from its first steps, and ends
# with FAKE_WINEBOOT_STATUS; cmd.exe, the keeper, writes the file its first line names.
LOADER = r"""#!/bin/sh
echo "$*" >>"$FAKE_WINE_CALLS"
case "$1" in
wineboot)
    mkdir -p "$WINEPREFIX"
    echo registry >"$WINEPREFIX/system.reg"
    exit "${FAKE_WINEBOOT_STATUS:-0}" ;;
cmd.exe)
    read -r line
    path=$(printf '%s' "$line" | tr -d '\r' | sed -n 's/^echo runs> "Z:\(.*\)"$/\1/p' | tr '\\' /)
    echo runs >"$path"
    cat >/dev/null ;;
esac
"""


class TStartingWine(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        folder = self.scratch.name
        self.calls = os.path.join(folder, "calls")
        loader = os.path.join(folder, "wine")
        for path, text in ((loader, LOADER), (os.path.join(folder, "wineserver"), "#!/bin/sh\n")):
            with open(path, "w") as file:
                file.write(text)
            os.chmod(path, stat.S_IRWXU)
        self.prefix = os.path.join(folder, "prefix")
        self.saved = dict(os.environ)
        os.environ.update(OCTETS_WINE=loader, FAKE_WINE_CALLS=self.calls)

    def tearDown(self):
        os.environ.clear()
        os.environ.update(self.saved)
        self.scratch.cleanup()

    def start(self):
        env = wine_environment.wine_environment(self.prefix)
        env.update(FAKE_WINE_CALLS=self.calls,
                   FAKE_WINEBOOT_STATUS=os.environ.get("FAKE_WINEBOOT_STATUS", "0"))
        wine_environment.stop_wine(env, wine_environment.start_wine(env))

    def boots(self):
        with open(self.calls) as calls:
            return [line.split()[1] for line in calls if line.startswith("wineboot")]

    def mark(self):
        return os.path.join(self.prefix, wine_environment.MADE_MARK)

    def test_a_new_prefix_is_made_once_and_then_kept(self):
        self.start()
        kept = os.path.join(self.prefix, "kept")
        open(kept, "w").close()
        self.start()
        self.assertEqual(self.boots(), ["-i", "-u"])
        self.assertTrue(os.path.exists(kept), "the made prefix was not kept")

    def test_a_making_cut_short_is_made_anew(self):
        # What a making cut short by a full disk left: a registry, and no mark.
        os.makedirs(os.path.join(self.prefix, "drive_c"))
        with open(os.path.join(self.prefix, "system.reg"), "w") as registry:
            registry.write("registry")
        self.start()
        self.assertEqual(self.boots(), ["-i"])
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "drive_c")))
        self.assertTrue(os.path.exists(self.mark()))

    def test_a_failed_making_says_so_and_leaves_no_prefix(self):
        os.environ["FAKE_WINEBOOT_STATUS"] = "53"
        with self.assertRaisesRegex(RuntimeError, "could not make the prefix .* ended with 53"):
            self.start()
        self.assertFalse(os.path.exists(self.prefix))


if __name__ == "__main__":
    unittest.main()
