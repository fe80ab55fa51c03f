# The version of vup::raw this package belongs to: the project version of
# CMakeLists.txt (the tests compare the two).
__version__ = "1.4.0.4"
