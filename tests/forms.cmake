# Tests of the forms layer.
