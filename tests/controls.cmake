# Tests of the controls layer.
