"""The tests' Python modules, one package: run through tests/support/run_isolated.py (or
with the project's root on PYTHONPATH), they import one another as `tests.<folder>.<module>`.
"""
