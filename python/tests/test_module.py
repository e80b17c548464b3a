"""The module as built: importable, with its version."""

import ringfocus


def test_version_is_the_projects():
    assert ringfocus.__version__.count(".") == 2
