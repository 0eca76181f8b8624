# Peak memory of the headless runner in the end-to-end tests, and the ceiling it must stay under.
# Sourced by the tests that bound the memory a hostile file or script can take.

# Prints the ceiling in KB for the runner named: 600 MB, and more for a sanitizer build, whose
# shadow memory and quarantine come on top of what the program itself takes.
peak_ceiling_kb() {
  local libraries
  libraries=$(ldd "$1")
  case $libraries in
    *libasan*) echo 1600000 ;;
    *) echo 600000 ;;
  esac
}

# Runs a command for at most 120 s, its output sent to standard error, and prints its peak
# resident size in KB; fails when the command fails.
run_with_peak() {
  python3 -c '
import resource, subprocess, sys
code = subprocess.run(sys.argv[1:], stdout=sys.stderr, timeout=120).returncode
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(code)' "$@"
}
