# Filled in by the controls layer.
