# The two set-up commands: `make demo` and `make test`. Each installs the Debian packages it lacks,
# configures and builds into build/ (programs and tools in build/bin, tests in build/tests), then runs.

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings are errors in the project's own builds: `make test` (what CI runs) turns them on, and a
# build folder keeps the setting it was configured with. A plain cmake build of a release does not.
WERROR_FLAG ?=
test: WERROR_FLAG = -DMV_WERROR=ON

.PHONY: all deps build build-asan test test-unit test-asan soak demo docs windows demo-cd bench fuzz clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_FLAG) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j$(JOBS)

build-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMV_SANITIZE=ON $(WERROR_FLAG) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j$(JOBS)

# Every test of build/ but the soak runs, then the unit tests and the fuzz corpora again under
# AddressSanitizer and UBSan.
test: build build-asan
	ctest --test-dir build -LE soak --output-on-failure -j$(JOBS)
	ctest --test-dir build-asan -L "unit|fuzz" --output-on-failure -j$(JOBS)

test-unit: build
	ctest --test-dir build -L unit --output-on-failure -j$(JOBS)

# The long runs of the attack loops (kills, races) that make test runs only a few rounds of.
soak: build
	ctest --test-dir build -L soak --output-on-failure -j$(JOBS)

demo: build
	@bash examples/demo.sh

# The programs as 32-bit Windows programs (build-windows/bin), through the toolchain file.
windows: deps
	@cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
		$(CMAKE_FLAGS) >/dev/null
	@cmake --build build-windows -j$(JOBS)

# The demo CD with the Windows programs and AUTORUN.INF, for a real PC (the packer comes from build/).
demo-cd: build windows
	@bash examples/demo-cd/assemble.sh --windows build-windows/bin build/bin build-windows/demo-cd
	@echo "demo-cd: the CD for a real PC is in build-windows/demo-cd"

# The README's picture of the demo menu, taken again (a test fails while it differs from the menu).
docs: build
	@bash tools/pictures/snapshot_menu.sh

bench: build
	@bash bench/run.sh

# The long runs (ctest label "soak"): kill loops and the like at full length.
soak: build
	ctest --test-dir build -L soak --output-on-failure -j$(JOBS)

# The fuzz harnesses built with clang and libFuzzer (build-fuzz), each run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 30
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_FUZZ=ON -DMV_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-fuzz -j$(JOBS) --target fuzzers
	@bash tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-fuzz build-windows
