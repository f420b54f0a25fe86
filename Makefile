# The two commands of the README, and the pieces they are made of.
#   make run   builds the program and starts its window over a sample tree
#   make test  builds everything and runs every test suite
#   make windows  the portable Windows package, build/dist/Shifrodel-4.4-win64.zip
SHELL := /bin/bash

.PHONY: run screenshot screenshot-windows test deps build test-release test-asan test-tsan test-fuzz build-mingw test-windows windows clean

deps:
	@tools/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	tools/run-window.sh build/release

screenshot: build
	tools/screenshot.sh build/release

screenshot-windows: build build-mingw
	tools/screenshot-windows.sh build/mingw build/release

test: deps test-release test-asan test-tsan test-fuzz test-windows

test-release: deps
	cmake --preset release
	cmake --build --preset release
	ctest --preset release

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# Each decoder's fuzz target for a minute, two at a time.
test-fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	ctest --test-dir build/fuzz/fuzz -j 2 --output-on-failure

# The Windows programs (mingw-w64). The first configuration fetches the image
# libraries' sources and builds them in build/third_party.
build-mingw: deps
	cmake --preset mingw
	cmake --build --preset mingw

# The Windows build's tests under wine (their prefix lives in build/mingw/wine,
# the native window's tests have one of their own in build/mingw/wine-window);
# the Linux programs are the reference the Windows ones are compared with.
test-windows: build build-mingw
	ctest --preset mingw

windows: build-mingw
	cpack --preset mingw

clean:
	rm -rf build
