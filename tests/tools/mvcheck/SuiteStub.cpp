/*
 * SuiteStub.cpp -- the smallest native program of the suite, as the machine knows one: it carries
 * the suite's ELF note (linked in by the test's CMakeLists) and does nothing. The checker's CD trees
 * use it for their programs, so that each tree stays a few kilobytes.
 */
int main() { return 0; }
