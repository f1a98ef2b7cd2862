#!/usr/bin/env bash
# Times the full PCA that the CSV export computes (kiv_pca_bench: svdOfData at N = 500,
# 2000, 5000, double precision) and, when a python3 with numpy is installed (Debian:
# python3-numpy), numpy's eigh on the same matrices in the same run: the same diagonal
# imputation and centring, the inner products in double precision, then numpy.linalg.eigh. The eigenvalues of both are compared. Without
# numpy the comparison is skipped. Usage: scripts/pca_bench_compare.sh [benchmark options],
# e.g. --benchmark_filter=BM_SvdOfData/500 for a quick look.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
if [ ! -x "$build_dir/kiv_pca_bench" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" --target kiv_pca_bench -j 4
fi

dump=$(mktemp -d)
trap 'rm -rf "$dump"' EXIT
"$build_dir/kiv_pca_bench" --benchmark_filter="${BENCH_FILTER:-BM_SvdOfData}" \
  --dump-dir="$dump" "$@"

python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c "import numpy" 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "numpy comparison skipped: no python3 with numpy (Debian package python3-numpy)"
  exit 0
fi

"$python" - "$dump" <<'EOF'
import glob, os, sys, time
import numpy as np

def pca_input(m):
    """The matrix svdOfData decomposes: diagonal imputed, positive entries centred, A A^T."""
    a = m.astype(np.float64)
    n = a.shape[0]
    sums = a.sum(axis=1, dtype=np.float64)
    a[np.arange(n), np.arange(n)] = sums / (n - 1)
    means = a.sum(axis=1, dtype=np.float64)
    diag = np.diag(a)
    means = np.where(diag > 0, means / n, means / (n - 1))
    positive = a > 0
    a = np.where(positive, a - means[:, None], a)
    return a @ a.T

dump = sys.argv[1]
print("numpy %s, %s" % (np.__version__, sys.executable))
for path in sorted(glob.glob(os.path.join(dump, "copy_*.f64")),
                   key=lambda p: int(p.split("_")[-1].split(".")[0])):
    n = int(path.split("_")[-1].split(".")[0])
    m = np.fromfile(path, dtype=np.float64).reshape(n, n)
    start = time.perf_counter()
    g = pca_input(m)
    prepared = time.perf_counter()
    values, vectors = np.linalg.eigh(g)
    done = time.perf_counter()
    ours = np.fromfile(os.path.join(dump, "eval_%d.f64" % n), dtype=np.float64)
    theirs = values[::-1].astype(np.float64)
    top = min(10, n)
    scale = max(abs(theirs[0]), 1e-30)
    worst = np.max(np.abs(ours[:top] - theirs[:top])) / scale
    print("N=%5d  numpy: inner products %8.1f ms, eigh %9.1f ms, total %9.1f ms;"
          "  largest 10 eigenvalues agree to %.1e of the largest"
          % (n, (prepared - start) * 1e3, (done - prepared) * 1e3, (done - start) * 1e3, worst))
EOF
