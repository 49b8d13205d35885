"""Prints this interpreter's site folder for packages relative to an
installation prefix, such as lib/python3.11/dist-packages."""

import re
import sysconfig

found = re.search(r"lib(64)?/python3[^/]*/(site|dist)-packages$", sysconfig.get_path("platlib"))
print(found.group(0) if found else "lib/python3/dist-packages")
