# Tests of the components layer.
