# The test of a program that was missing when the build was configured: fails, naming it.
#   cmake -DNAME=<test> -DMISSING=<programs> -P missing_tools.cmake
message(FATAL_ERROR "${NAME} needs ${MISSING}, not found when the build was configured: install "
  "the test tools (bash scripts/setup.sh scripts/packages-test.txt) and configure again")
