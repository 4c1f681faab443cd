# SPDX-License-Identifier: ISC
"""The build backend of the upverify package (PEP 517), in the package's own
tree, so that `pip install ./python` needs nothing but Python and pip: no
setuptools or wheel from a package index, which an update host often cannot
reach. The package is one pure-Python module, so its wheel is a zip of that
module and its metadata, which this writes itself.

pyproject.toml names it (build-backend, with backend-path "."); the project's
name, summary and Python requirement are read from there, its version from
the package's __version__, so that it is written in one place."""
import base64
import hashlib
import os
import re
import zipfile

_HERE = os.path.dirname(os.path.abspath(__file__))
_PACKAGE = "upverify"
# Every file of the wheel gets this date, so the wheel is the same whenever it
# is built (the earliest a zip can hold, as other reproducible wheels use).
_DATE = (1980, 1, 1, 0, 0, 0)


def _project():
    """The [project] table's plain string values from pyproject.toml, and the
    version."""
    values, inside = {}, False
    with open(os.path.join(_HERE, "pyproject.toml"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("["):
                inside = line.strip() == "[project]"
            elif inside:
                match = re.match(r'^([A-Za-z-]+) = "(.*)"$', line.strip())
                if match:
                    values[match.group(1)] = match.group(2)
    with open(os.path.join(_HERE, _PACKAGE, "__init__.py"), encoding="utf-8") as f:
        values["version"] = re.search(r'^__version__ = "(.*)"$', f.read(), re.MULTILINE).group(1)
    return values


def _metadata():
    project = _project()
    with open(os.path.join(_HERE, project["readme"]), encoding="utf-8") as f:
        readme = f.read()
    return (f"Metadata-Version: 2.1\nName: {project['name']}\nVersion: {project['version']}\n"
            f"Summary: {project['description']}\nLicense: ISC\nRequires-Python: {project['requires-python']}\n"
            "Classifier: License :: OSI Approved :: ISC License (ISCL)\nClassifier: Operating System :: POSIX\n"
            f"Description-Content-Type: text/markdown\n\n{readme}")


def _dist_info():
    project = _project()
    return f"{project['name']}-{project['version']}.dist-info"


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}\n"


def _write(archive, name, data):
    info = zipfile.ZipInfo(name, date_time=_DATE)
    info.external_attr = 0o644 << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    directory = os.path.join(metadata_directory, _dist_info())
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "METADATA"), "w", encoding="utf-8") as f:
        f.write(_metadata())
    return _dist_info()


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    project = _project()
    wheel_name = f"{project['name']}-{project['version']}-py3-none-any.whl"
    dist_info = _dist_info()
    files = []
    package_dir = os.path.join(_HERE, _PACKAGE)
    # The modules and the marker of their type annotations (py.typed).
    for name in sorted(os.listdir(package_dir)):
        if name.endswith(".py") or name == "py.typed":
            with open(os.path.join(package_dir, name), "rb") as f:
                files.append((f"{_PACKAGE}/{name}", f.read()))
    files.append((f"{dist_info}/METADATA", _metadata().encode()))
    files.append((f"{dist_info}/WHEEL",
                  b"Wheel-Version: 1.0\nGenerator: upverify_build\nRoot-Is-Purelib: true\nTag: py3-none-any\n"))
    record = "".join(_record_line(name, data) for name, data in files) + f"{dist_info}/RECORD,,\n"
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w") as archive:
        for name, data in files:
            _write(archive, name, data)
        _write(archive, f"{dist_info}/RECORD", record.encode())
    return wheel_name


def build_sdist(sdist_directory, config_settings=None):
    import tarfile
    project = _project()
    base = f"{project['name']}-{project['version']}"
    path = os.path.join(sdist_directory, base + ".tar.gz")

    def tidy(info):
        if "__pycache__" in info.name.split("/"):
            return None  # what an interpreter left, not the source
        info.uid = info.gid = 0
        info.uname = info.gname = ""
        info.mtime = 315532800  # 1980-01-01, as in the wheel
        info.mode = 0o755 if info.isdir() else 0o644
        return info

    with tarfile.open(path, "w:gz") as archive:
        for name in ("pyproject.toml", "README.md", "upverify_build.py", _PACKAGE):
            archive.add(os.path.join(_HERE, name), arcname=f"{base}/{name}", filter=tidy,
                        recursive=True)
    return base + ".tar.gz"
