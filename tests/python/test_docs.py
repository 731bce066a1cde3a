"""docs/python.md against the module: every public name and member has its
heading, each heading's signature is the module's, and the arguments listed
under it are the callable's parameters."""

import inspect
import re
from pathlib import Path

import trajectories

PAGE = Path(__file__).resolve().parents[2] / "docs" / "python.md"
HEADING = re.compile(r"^(###|####) `(.+)`$")
ARGUMENT = re.compile(r"^- `(\w+)`: ")


def sections():
    """(level, heading, the argument names listed under it) for the API."""
    found, current = [], None
    for line in PAGE.read_text().split("## API", 1)[1].splitlines():
        if line.startswith("## "):
            break
        if heading := HEADING.match(line):
            current = (len(heading.group(1)), heading.group(2), [])
            found.append(current)
        elif current and (argument := ARGUMENT.match(line)):
            current[2].append(argument.group(1))
    return found


def parameters(signature):
    return [name for name in signature.parameters if name != "self"]


def described(function, owner):
    signature = inspect.signature(function)
    if "self" in signature.parameters:
        signature = signature.replace(parameters=list(signature.parameters.values())[1:])
    return f"{owner}{signature}", parameters(signature)


def a_run():
    return trajectories.run(passes=3)


def an_ensemble():
    return trajectories.run_many([{"passes": 3}])


def a_sweep_result():
    return trajectories.SweepResult("study", 0, "")


def test_every_heading_is_the_modules_signature_and_its_arguments():
    instances = {"Run": a_run(), "RunError": trajectories.RunError("m", "e", None), "Ensemble": an_ensemble(),
                 "SweepResult": a_sweep_result()}
    for level, heading, arguments in sections():
        name, _, rest = heading.partition("(")
        if level == 3 and " = " in heading:
            constant, value = heading.split(" = ")
            assert repr(getattr(trajectories, constant)) == value, heading
            continue
        owner, _, member = name.partition(".")
        target = getattr(trajectories, owner)
        if member:
            target = getattr(target, member, None) or getattr(instances[owner], member)
        if rest:
            signature, listed = described(target, name)
            assert signature == heading, f"{heading} is {signature}"
            assert arguments == listed, f"{heading}: arguments {arguments}, parameters {listed}"
        else:
            assert not callable(target) or inspect.isclass(target), f"{heading} is called with arguments"
            assert arguments == [], heading


def public(names):
    return {name for name in names if not name.startswith("_")}


def test_every_public_name_and_member_has_its_heading():
    headings = {heading.partition("(")[0].partition(" = ")[0] for _, heading, _ in sections()}
    assert {h for h in headings if "." not in h} == set(trajectories.__all__)
    members = {
        "Simulation": public(vars(trajectories.Simulation)),
        "Archive": public(vars(trajectories.Archive)),
        "Run": public(vars(trajectories.Run)) | public(vars(a_run())),
        "RunError": public(vars(trajectories.RunError)) | public(vars(trajectories.RunError("m"))),
        "Ensemble": public(vars(trajectories.Ensemble)) | public(vars(an_ensemble())),
        "SweepResult": public(vars(trajectories.SweepResult)) | public(vars(a_sweep_result())),
    }
    for owner, names in members.items():
        assert {h.split(".", 1)[1] for h in headings if h.startswith(owner + ".")} == names, owner
