# The layers and the edges between them: the one table the build links by,
# the layer checks test against, and README.md's Layout list must follow.
# A layer may use the layers it names and whatever those may use, never one
# above. Lowest first; the README lists the folders in this order.
#
#             layer      folder     uses
hoardix_layer(base       base       "")
hoardix_layer(x11        win32      "base")  # libX11 on Linux; win32/ is its emulation on Windows
hoardix_layer(framework  framework  "base;x11")
hoardix_layer(widgets    widgets    "framework")
hoardix_layer(archive    archive    "base")
# On Windows the archive starts its tools through the child process registry,
# which belongs to the Xlib emulation and shares its lock; only its _win32
# sources may use it.
hoardix_layer_on_windows(archive "x11")
hoardix_layer(scan       scan       "base")
hoardix_layer(act        act        "scan")
hoardix_layer(browse     browse     "act")
hoardix_layer(app        app        "browse;archive;widgets")
