# The documentation site: Markdown pages (MyST), the C++ reference from
# Doxygen's XML through breathe, the Python reference from the docstrings of
# the built package. doc/build-docs stages the pages and sets the paths.
import os

project = "msw"
author = "the msw developers"
release = os.environ.get("MSW_VERSION", "")
extensions = ["myst_parser", "breathe", "sphinx.ext.autodoc"]
source_suffix = {".md": "markdown"}
master_doc = "index"
exclude_patterns = ["_build", "build", "tools", "web", "examples"]
html_theme = "alabaster"
html_theme_options = {"nosidebar": False, "page_width": "1100px"}
html_static_path = []
myst_heading_anchors = 3
breathe_projects = {"msw": os.environ.get("MSW_DOXYGEN_XML", "xml")}
breathe_default_project = "msw"
breathe_default_members = ("members",)
autodoc_member_order = "bysource"
nitpicky = False


def _plain_text(app, what, name, obj, options, lines):
    # The package's docstrings are plain text, as help() shows them: kept as written.
    if lines:
        lines[:] = ["::", ""] + ["   " + line for line in lines] + [""]


def setup(app):
    app.connect("autodoc-process-docstring", _plain_text)
