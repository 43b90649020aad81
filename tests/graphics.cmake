# Tests of the graphics layer.
