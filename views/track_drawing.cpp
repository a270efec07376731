#include "views/track_drawing.h"

namespace scatrix {

namespace {

// Scene cm to view units (1/100 cm); the line is cut to the view before it becomes float.
void DrawLine(DrawingSurface& surface, View view, double x1, double y1, double x2, double y2,
              int colour) {
  DrawViewLine(surface, view, 100.0 * x1, 100.0 * y1, 100.0 * x2, 100.0 * y2, colour);
}

}  // namespace

void DrawTrackLeg(DrawingSurface& plan, DrawingSurface& side, double x, double y, double z,
                  double x2, double y2, double z2, int colourIndex, int primaryFlag) {
  DrawLine(plan, View::Plan, x, y, x2, y2, colourIndex);
  // A primary photon's first flight is drawn in the side view from the focus, through its entry
  // point, to its first interaction point.
  if (primaryFlag == 1) {
    DrawLine(side, View::Side, 0.0, -80.0, x2, z2, colourIndex);
  } else {
    DrawLine(side, View::Side, x, z, x2, z2, colourIndex);
  }
}

std::optional<ExitRayEnds> ComputeExitRay(const PhotonState& p, double x2, double y2, double z2) {
  if (p.sinPhi * p.cosTheta * p.cosPhi * p.sinTheta == 0) return std::nullopt;
  ExitRayEnds ends;

  // Plan view: the flight's line in the x-y plane meets the border y = -25 at xTop and y = 25
  // at xBottom; the direction's quadrant decides which border the ray reaches.
  {
    const double m = (p.y - y2) / (p.x - x2);
    const double b = p.y - m * p.x;
    const double xTop = (-25 - b) / m;
    const double xBottom = (25 - b) / m;
    double xe = 0.0;
    double ye = 0.0;
    double t = 0.0;
    const auto endOnY = [&](double Y) {
      ye = Y;
      t = (Y - p.y) / (p.sinPhi * p.sinTheta);
      xe = p.x + p.cosPhi * p.sinTheta * t;
    };
    const auto endOnX = [&](double X) {
      xe = X;
      t = (X - p.x) / (p.cosPhi * p.sinTheta);
      ye = p.y + p.sinPhi * p.sinTheta * t;
    };
    if (p.cosPhi >= 0 && p.sinPhi <= 0) {
      if (xTop <= 25) endOnY(-25);
      else endOnX(25);
    } else if (p.cosPhi <= 0 && p.sinPhi <= 0) {
      if (xTop >= -25) endOnY(-25);
      else endOnX(-25);
    } else if (p.cosPhi <= 0 && p.sinPhi >= 0) {
      if (xBottom >= -25) endOnY(25);
      else endOnX(-25);
    } else {
      if (xBottom <= 25) endOnY(25);
      else endOnX(25);
    }
    // The plan view shows the ray only down to a depth of 30 cm; rays going up are not cut.
    const double ze = p.z + p.cosTheta * t;
    if (ze >= 30) {
      t = (30 - p.z) / p.cosTheta;
      xe = p.x + p.cosPhi * p.sinTheta * t;
      ye = p.y + p.sinPhi * p.sinTheta * t;
    }
    ends.planX = xe;
    ends.planY = ye;
  }

  // Side view: the flight's line in the x-z plane meets the top edge z = -20 at xUp and the
  // bottom edge z = 30 at xDown; y plays no part.
  {
    const double m = (p.z - z2) / (p.x - x2);
    const double b = p.z - m * p.x;
    const double xUp = (-20 - b) / m;
    const double xDown = (30 - b) / m;
    double xe = 0.0;
    double ze = 0.0;
    const auto endOnZ = [&](double Z) {
      ze = Z;
      const double t = (Z - p.z) / p.cosTheta;
      xe = p.x + p.cosPhi * p.sinTheta * t;
    };
    const auto endOnX = [&](double X) {
      xe = X;
      const double t = (X - p.x) / (p.cosPhi * p.sinTheta);
      ze = p.z + p.cosTheta * t;
    };
    if (p.cosTheta <= 0 && p.cosPhi >= 0) {
      if (xUp <= 25) endOnZ(-20);
      else endOnX(25);
    } else if (p.cosTheta <= 0 && p.cosPhi <= 0) {
      if (xUp >= -25) endOnZ(-20);
      else endOnX(-25);
    } else if (p.cosTheta >= 0 && p.cosPhi <= 0) {
      if (xDown >= -25) endOnZ(30);
      else endOnX(-25);
    } else {
      if (xDown <= 25) endOnZ(30);
      else endOnX(25);
    }
    ends.sideX = xe;
    ends.sideZ = ze;
  }
  return ends;
}

void DrawExitRay(DrawingSurface& surface, View view, const PhotonState& photon,
                 const ExitRayEnds& ends) {
  if (view == View::Plan) {
    DrawLine(surface, view, photon.x, photon.y, ends.planX, ends.planY, photon.colourIndex);
  } else {
    DrawLine(surface, view, photon.x, photon.z, ends.sideX, ends.sideZ, photon.colourIndex);
  }
}

}  // namespace scatrix
