#!/usr/bin/env python3
"""Writes Data/Maps/ScriptDemo.map: a small apron with one tower and a dummy, moved by the map's
level script.

The level script (it runs when engine option 11 is on) logs from its main block, looks the tower
and the dummy up, binds the action "Boost" to the B key and dumps the bindings. Its RUN moves the
tower 10 units along +x and the dummy 1 unit up every frame, logs a line per call (with "boost
down" while B is held) and returns 0 in its 30th call, which stops it: the tower ends 300 units
to the right of where the map puts it. The camera of the end-to-end test stands at (0, 120, -250)
looking along +z.
The file is text and lives in the repository; run this again after changing it here."""

from authoring import DATA, vec, write
from scenery import light, map_header, section_of, sky_lines, strip, sun, tower_item

TOWER_START = (-150, -2, 500)
STEP = 10
LAST_CALL = 30

LEVEL_SCRIPT = f"""var
  calls, tower, marker, axis: Integer;

function RUN(dt: Single): Integer;
var
  x, y, z: Single;
begin
  calls := calls + 1;
  MeshInfoGetPos(tower, x, y, z);
  MeshInfoSetPos(tower, x + {STEP}, y, z);
  Log('RUN ' + IntToStr(calls) + ': tower at ' + FloatToStr(x + {STEP}));
  DummyGetPos(marker, x, y, z);
  DummySetPos(marker, x, y + 1, z);
  if InputGetAction('Boost', axis) then
    Log('boost down');
  if calls = {LAST_CALL} then
  begin
    DummyGetPos(marker, x, y, z);
    Log('RUN returns 0 with the marker at ' + FloatToStr(y));
    Result := 0;
  end
  else
    Result := 1;
end;

begin
  Log('main block');
  tower := MeshInfoGetIndex('ScriptTower');
  marker := DummyGetIndex('ScriptMarker');
  Log('tower ' + IntToStr(tower) + ', marker ' + IntToStr(marker));
  InputBind('Boost', InputMakeKey(Ord('B')));
  InputToLog;
end."""


def script_map():
    lines = map_header("Script demonstration", "A tower moved by the level script.")
    lines += strip("Apron", "Textures\\Tarmac.png", -1500, 1500, -400, 2500, -2, 100).text()
    sky_item, sky_dummy = sky_lines()
    lines += section_of("{?MESHLIST", [tower_item("ScriptTower", TOWER_START, 0, 0.5), sky_item])
    marker = (f"Dummy=ScriptMarker;Pos={vec(0, 10, 0)};Rot={vec(0, 0, 0)};Scale={vec(1, 1, 1)};"
              "Type=0;r=255;g=255;b=255;Texture=;")
    lines += section_of("{?DUMMYS", [marker, sky_dummy])
    lines += section_of("{?LIGHTS", [sun(100000)])
    lines += section_of("{?SCRIPT", ["ScriptDemo", "levelscript"] + LEVEL_SCRIPT.split("\n"))
    return lines


if __name__ == "__main__":
    write(DATA / "Maps" / "ScriptDemo.map", script_map())
