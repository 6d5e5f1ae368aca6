/*
 * Turns DXF entity text into a whole document and holds the Python script that reads such a
 * document back. XwrapTestDrawing builds the text in memory; the caller saves it and runs
 * C_dxfReader with the file's name as its argument. The script prints one object for each
 * modelspace entity, in the order ezdxf gives them. Expected coordinates must allow for its
 * rounding: with four digits, 12.34567 is printed as 12.3457, while 2.00001 becomes the integer 2.
 */
#pragma once
// Reads DXF drawings in the tests with an independent reader: the entities the system wrote,
// wrapped in the smallest file around them, read by ezdxf (python3-ezdxf, installed by
// scripts/deps.sh) and described as JSON.

#include <juce_core/juce_core.h>
#include "export/XDxfDocWriter.h"

// Reads a DXF file with ezdxf and prints what it found as JSON.
inline const char* const C_dxfReader = R"PY(
import json, sys
import ezdxf
import ezdxf.path
from ezdxf.lldxf.encoding import decode_dxf_unicode
doc = ezdxf.readfile(sys.argv[1])
out = []
def num(x, digits=4):
    x = round(x, digits)
    return int(x) if x == int(x) else x
def pt(v):
    return [num(v[0]), num(v[1])]
def outline(paths):
    # Closedness, bounding box and enclosed area of the flattened outlines, by ezdxf's own geometry.
    result = []
    for p in paths:
        v = list(p.flattening(0.001))
        area = 0.5 * abs(sum(v[i].x * v[i + 1].y - v[i + 1].x * v[i].y for i in range(len(v) - 1)))
        result.append({'closed': p.is_closed, 'bbox': [num(min(q.x for q in v), 3), num(min(q.y for q in v), 3),
                       num(max(q.x for q in v), 3), num(max(q.y for q in v), 3)], 'area': round(area, 1)})
    return result
for e in doc.modelspace():
    t = e.dxftype()
    item = {'type': t, 'handle': e.dxf.handle,
            'colour': e.dxf.true_color if e.dxf.hasattr('true_color') else None}
    if t == 'LINE':
        item['start'] = pt(e.dxf.start); item['end'] = pt(e.dxf.end)
    elif t == 'LWPOLYLINE':
        item['closed'] = e.closed
        item['points'] = [[num(p[0]), num(p[1]), num(p[4], 6)] for p in e.get_points('xyseb')]
        item['outline'] = outline([ezdxf.path.make_path(e)])
    elif t == 'ELLIPSE':
        item['center'] = pt(e.dxf.center); item['major'] = pt(e.dxf.major_axis); item['ratio'] = round(e.dxf.ratio, 4)
    elif t == 'MTEXT':
        item['insert'] = pt(e.dxf.insert); item['attachment'] = e.dxf.attachment_point
        item['width'] = e.dxf.width; item['height'] = e.dxf.char_height
        item['text'] = decode_dxf_unicode(e.text)
    elif t == 'IMAGE':
        item['insert'] = pt(e.dxf.insert); item['u'] = pt(e.dxf.u_pixel); item['v'] = pt(e.dxf.v_pixel)
        item['size'] = pt(e.dxf.image_size); item['def'] = e.dxf.image_def_handle
    elif t == 'HATCH':
        item['solid'] = e.dxf.solid_fill; item['pattern'] = e.dxf.pattern_name
        paths = []
        for path in e.paths:
            edges = []
            for edge in path.edges:
                k = type(edge).__name__
                if k == 'LineEdge':
                    edges.append(['line', pt(edge.start), pt(edge.end)])
                elif k == 'ArcEdge':
                    edges.append(['arc', pt(edge.center), num(edge.radius)])
                elif k == 'EllipseEdge':
                    edges.append(['ellipse', pt(edge.center), pt(edge.major_axis), round(edge.ratio, 4)])
                else:
                    edges.append([k])
            paths.append({'edges': edges, 'sources': list(getattr(path, 'source_boundary_objects', []))})
        item['paths'] = paths
        item['outline'] = outline(ezdxf.path.from_hatch(e))
    out.append(item)
print(json.dumps(out))
)PY";

/** The minimal file around the entities: a header naming the version, the entities, and one image
    definition per image record. */
inline juce::String XwrapTestDrawing(const juce::String& entities, const juce::Array<ImageInfo>& images)
{
    // DXF is read as pairs of lines, a group code and then its value, so one line too many or too
    // few shifts all that follows. The section name is left without a line end here: the entities
    // must start with one, as in "\n0\nLINE", and must not end with one, because the next piece
    // brings it. Empty entities still give a well-formed section.
    juce::String text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1018\n9\n$HANDSEED\n5\nFFFFF\n0\nENDSEC\n"
                        "0\nSECTION\n2\nENTITIES";
    // The dictionary has the fixed handle ABCDE, so no entity or image may use that handle.
    text << entities << "\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n"
         << "0\nDICTIONARY\n5\nABCDE\n330\n0\n100\nAcDbDictionary\n281\n1\n";
    // An IMAGE entity refers to its definition by handle, which the script prints as 'def'. The
    // 200 by 100 here is the same for every picture; the 'size' in the script's result comes from
    // the entity instead. Without images the section holds only the dictionary.
    for (const auto& image : images)
        text << "0\nIMAGEDEF\n5\n" << (int) image.handle << "\n100\nAcDbRasterImageDef\n90\n0\n1\n" << image.name
             << "\n10\n200\n20\n100\n11\n1.0\n21\n1.0\n280\n1\n281\n0\n";
    text << "0\nENDSEC\n0\nEOF\n";
    return text;
}
