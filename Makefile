# Set-up, build and test. `make run` and `make test` install what is missing first.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors with WERROR=ON, as CI builds.
WERROR ?= OFF

BUILD_PACKAGES := cmake g++ libfmt-dev make
# The completions' test asks each shell.
TEST_PACKAGES := $(BUILD_PACKAGES) libgtest-dev groff-base zsh fish

FUZZ_SECONDS ?= 60
FUZZ_PACKAGES := cmake clang libclang-rt-dev libfmt-dev make

# The Windows cross-build, tested under Wine.
WINDOWS_BUILD_DIR ?= build-windows
WINDOWS_TOOLCHAIN := cmake/mingw-w64-x86_64.cmake
WINDOWS_BUILD_PACKAGES := cmake g++-mingw-w64-x86-64-posix libfmt-dev make
WINDOWS_TEST_PACKAGES := $(WINDOWS_BUILD_PACKAGES) googletest tmux wine wine64
WINDOWS_CMAKE := cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) \
	-DCUSTOMIZER_WERROR=$(WERROR)

# The program as a module on a static page, built with Emscripten, whose optimiser
# finds Debian's acorn through NODE_PATH; the page's script bundled with its editor
# (CodeMirror, from npm, as package-lock.json pins it); tested in headless Chromium
# and Firefox ESR.
WEB_BUILD_DIR ?= build-web
WEB_BUILD_PACKAGES := cmake emscripten libfmt-dev make nodejs
WEB_TEST_PACKAGES := $(WEB_BUILD_PACKAGES) $(BUILD_PACKAGES) chromium chromium-driver \
	python3-selenium firefox-esr
WEB_PAGE_FILES := web/index.html web/style.css web/favicon.svg web/manifest.webmanifest \
	web/service-worker.js
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

PREFIX ?= /usr/local
DEMO_DIR := $(BUILD_DIR)/demo

# The Debian package is built apart, for /usr; the Windows zip in the Windows build.
PACKAGE_BUILD_DIR ?= $(BUILD_DIR)-package
PACKAGE_CHECK_PACKAGES := lintian unzip
VERSION := $(shell sed -n '/^project/s/.*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

.PHONY: run test install uninstall demo package package-windows check-package check-sanitize \
	fuzz bench bench-web windows check-windows web check-web build build-tests setup setup-test setup-windows \
	setup-web clean

# Starts the program in this folder. How its run ended is its own exit status, which
# is shown, not taken for a failure of make.
run: setup build
	@echo "customizer runs in $(CURDIR): type the edit file's whole path, or Ctrl-D to leave."
	@echo "(make demo makes a test image to try it on.)"
	@./$(BUILD_DIR)/customizer || echo "customizer ended with exit status $$?"

test: setup-test build-tests
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Installs the program stripped, its manual page, its changelog and licence, and the
# completions for bash, zsh and fish under $(DESTDIR)$(PREFIX).
install: setup build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

# Removes what make install with the same PREFIX and DESTDIR installs.
uninstall: setup build
	DESTDIR=$(DESTDIR) tools/uninstall $(BUILD_DIR) $(PREFIX)

# Runs the program on a blank test image with examples/settings.dat.
demo: setup build
	mkdir -p $(DEMO_DIR)
	tools/make-demo-image $(DEMO_DIR)/DEMO.ARY
	cd $(DEMO_DIR) && printf 'demo\n../../examples/settings.dat\n' | ../customizer

# customizer_VERSION_ARCH.deb in this folder.
package: setup
	cmake -S . -B $(PACKAGE_BUILD_DIR) -DCUSTOMIZER_WERROR=$(WERROR) -DCUSTOMIZER_DEBIAN=ON
	cmake --build $(PACKAGE_BUILD_DIR) -j $(JOBS) --target customizer
	cd $(PACKAGE_BUILD_DIR) && cpack -G DEB
	mv $(PACKAGE_BUILD_DIR)/customizer_$(VERSION)_*.deb .

# customizer-VERSION-win64.zip in this folder.
package-windows: windows
	cd $(WINDOWS_BUILD_DIR) && cpack -G ZIP
	mv $(WINDOWS_BUILD_DIR)/customizer-$(VERSION)-win64.zip .

# Both packages, the Debian one checked by lintian and by its file list.
check-package: package package-windows
	@tools/install-packages $(PACKAGE_CHECK_PACKAGES)
	tests/package_test.sh customizer_$(VERSION)_*.deb customizer-$(VERSION)-win64.zip

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any finding fails it.
check-sanitize: setup-test
	cmake -S . -B $(BUILD_DIR)-sanitize -DCMAKE_BUILD_TYPE=Debug -DCUSTOMIZER_WERROR=$(WERROR) \
		-DCUSTOMIZER_TESTS=ON -DCUSTOMIZER_SANITIZE=ON
	cmake --build $(BUILD_DIR)-sanitize -j $(JOBS)
	cd $(BUILD_DIR)-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Fuzzes whole runs for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600 for a long run),
# starting from the seeds in fuzz/corpus; any finding fails it.
fuzz:
	@tools/install-packages $(FUZZ_PACKAGES)
	cmake -S . -B $(BUILD_DIR)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCUSTOMIZER_WERROR=$(WERROR) -DCUSTOMIZER_FUZZ=ON
	cmake --build $(BUILD_DIR)-fuzz -j $(JOBS) --target customizer_fuzzer
	mkdir -p $(BUILD_DIR)-fuzz/corpus
	./$(BUILD_DIR)-fuzz/customizer_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
		-timeout=10 -print_final_stats=1 -artifact_prefix=$(BUILD_DIR)-fuzz/ \
		$(BUILD_DIR)-fuzz/corpus fuzz/corpus

# Benchmarks of reading data files and of whole runs, in memory and as processes
# on the real file system beside wc -l, a plain read of the file and a C program
# (files of up to 1 GB in TMPDIR, removed after each case), the processes once
# with each scan this machine has; built with optimisation, outside the tests,
# and with warnings as errors, as CI builds the rest.
bench:
	@tools/install-packages $(BUILD_PACKAGES) libbenchmark-dev
	cmake -S . -B $(BUILD_DIR)-bench -DCMAKE_BUILD_TYPE=Release -DCUSTOMIZER_BENCHMARKS=ON \
		-DCUSTOMIZER_WERROR=ON
	cmake --build $(BUILD_DIR)-bench -j $(JOBS) --target customizer customizer_benchmarks \
		customizer_process_benchmark small_run_reference plain_read customizer_scan_programs
	./$(BUILD_DIR)-bench/customizer_benchmarks
	./$(BUILD_DIR)-bench/customizer_process_benchmark $(BUILD_DIR)-bench/customizer-scan- \
		$(BUILD_DIR)-bench/small_run_reference $(BUILD_DIR)-bench/plain_read

# Builds for Windows into $(WINDOWS_BUILD_DIR).
windows:
	@tools/install-packages $(WINDOWS_BUILD_PACKAGES)
	$(WINDOWS_CMAKE)
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

# The tests built for Windows (the portable ones, the whole-run table, the Windows-only
# ones), run under Wine, and the program typed at in a terminal under Wine.
check-windows: setup-windows
	tools/build-windows-gtest $(WINDOWS_BUILD_DIR) $(WINDOWS_TOOLCHAIN)
	$(WINDOWS_CMAKE) -DCUSTOMIZER_TESTS=ON \
		-DGTest_DIR=$(abspath $(WINDOWS_BUILD_DIR))/gtest-install/lib/cmake/GTest
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	tools/wine-session $(WINDOWS_BUILD_DIR) \
		ctest --test-dir $(WINDOWS_BUILD_DIR) --output-on-failure -j $(JOBS)

# The static site in $(WEB_BUILD_DIR): the page, its script (with its editor) and
# style, and the module twice: with WebAssembly's SIMD (customizer-simd.js) and
# without (customizer.js), each as the source of the page's worker, for the page to
# load the one the browser can run.
web:
	@tools/install-packages $(WEB_BUILD_PACKAGES)
	@# Debian's npm, unless the nodejs installed brings its own.
	@command -v npm >/dev/null || tools/install-packages npm
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR)/module -DCMAKE_BUILD_TYPE=Release \
		-DCUSTOMIZER_WERROR=$(WERROR)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD_DIR)/module -j $(JOBS) --target customizer
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR)/module-simd \
		-DCMAKE_BUILD_TYPE=Release -DCUSTOMIZER_WERROR=$(WERROR) -DCUSTOMIZER_WASM_SIMD=ON
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD_DIR)/module-simd -j $(JOBS) --target customizer
	[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund
	node web/build.mjs $(WEB_BUILD_DIR)/module/customizer.js $(WEB_BUILD_DIR)/module-simd/customizer.js \
		$(WEB_BUILD_DIR)
	cp $(WEB_PAGE_FILES) $(WEB_BUILD_DIR)/

# The page's codings of a data file's bytes; the page driven in headless Chromium,
# and the visitors' tasks in Chromium and Firefox ESR with axe-core, against the
# native program's runs; keeps its screenshots in $(WEB_BUILD_DIR) and
# $(WEB_BUILD_DIR)/screenshots.
check-web: setup-web web build
	node tests/web/check_byte_text.mjs
	/usr/bin/python3 tests/web/check_page.py $(WEB_BUILD_DIR) $(BUILD_DIR)/customizer
	node tests/web/check_page_tasks.mjs $(WEB_BUILD_DIR) $(BUILD_DIR)/customizer \
		$(WEB_BUILD_DIR)/screenshots

# The page's speed on large data files in Chromium and Firefox ESR: a verdict on a
# 1,000,000-line file after choosing it, a keystroke in a 100,000-line file.
bench-web: setup-web web
	node bench/web/page_benchmark.mjs $(WEB_BUILD_DIR)

setup:
	@tools/install-packages $(BUILD_PACKAGES)

setup-test:
	@tools/install-packages $(TEST_PACKAGES)

setup-windows:
	@tools/install-packages $(WINDOWS_TEST_PACKAGES)

setup-web:
	@tools/install-packages $(WEB_TEST_PACKAGES)

build:
	cmake -S . -B $(BUILD_DIR) -DCUSTOMIZER_WERROR=$(WERROR)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target customizer

build-tests:
	cmake -S . -B $(BUILD_DIR) -DCUSTOMIZER_WERROR=$(WERROR) -DCUSTOMIZER_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_BUILD_DIR) $(PACKAGE_BUILD_DIR) $(WEB_BUILD_DIR)
