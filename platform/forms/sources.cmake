# Filled in by the forms layer.
