# Set-up, build and test. `make run` and `make test` install what is missing first.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# CI builds with warnings as errors.
WERROR ?= $(if $(CI),ON,OFF)

BUILD_PACKAGES := cmake g++ make
TEST_PACKAGES := $(BUILD_PACKAGES) libgtest-dev

.PHONY: run test bench build build-tests setup setup-test clean

run: setup build
	./$(BUILD_DIR)/customizer

test: setup-test build-tests
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Benchmarks of reading data files; built with optimisation, outside the tests.
bench:
	@tools/install-packages $(BUILD_PACKAGES) libbenchmark-dev
	cmake -S . -B $(BUILD_DIR)-bench -DCMAKE_BUILD_TYPE=Release -DCUSTOMIZER_BENCHMARKS=ON
	cmake --build $(BUILD_DIR)-bench -j $(JOBS) --target customizer_benchmarks
	./$(BUILD_DIR)-bench/customizer_benchmarks

setup:
	@tools/install-packages $(BUILD_PACKAGES)

setup-test:
	@tools/install-packages $(TEST_PACKAGES)

build:
	cmake -S . -B $(BUILD_DIR) -DCUSTOMIZER_WERROR=$(WERROR)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target customizer

build-tests:
	cmake -S . -B $(BUILD_DIR) -DCUSTOMIZER_WERROR=$(WERROR) -DCUSTOMIZER_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
