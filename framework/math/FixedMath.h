#pragma once

#include "framework/math/Fixed.h"
#include "framework/math/Matrix3.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vec3.h"
#include "framework/math/Vec4.h"

// The engine's fixed-point maths on the framework's value types (16.16 Fixed, row-vector
// matrices), so that what the engine computes and what the game computes with the same
// operations agree bit for bit.
//
// Everything here is integer arithmetic: angles are reduced to a 32-bit phase of a full turn
// exactly, and sine and cosine are polynomials evaluated in 2.30 fixed point, so results are
// the same on every run and every machine. No function traps or has undefined behaviour for
// any input; where a result does not fit it saturates, as stated per function.
//
// Accuracy, checked in the tests against double precision over the whole input range
// (one unit in the last place, ulp, is 1/65536):
//   sin, cos      within 0.51 ulp of the true value of the Fixed angle, for every angle: the
//                 true value rounded to nearest, but for values within 0.01 ulp of a half.
//   tan           within 0.6 ulp while |tan x| <= 16, and a relative error below 2^-16 while
//                 |tan x| <= 1024 (near the poles one ulp of the angle already moves the true
//                 value by more than that). Beyond the 32-bit range, and at the exact poles,
//                 the result saturates with the sign of the quotient.
//   sqrt          correctly rounded to the nearest 1/65536; 0 for zero and negative input.
//   abs           exact; |-32768.0| saturates to the largest value instead of staying negative.
//   quatSlerp     within 2 ulp of the exact interpolation of the two Fixed quaternions.
namespace FixedMath {

// Angles are Fixed radians, any value.
Fixed sin(Fixed angle);
Fixed cos(Fixed angle);
// The pair the particle emitters use for placing on a circle; the same functions as sin and
// cos, kept as their own names for that caller.
inline Fixed sinAlt(Fixed angle) { return sin(angle); }
inline Fixed cosAlt(Fixed angle) { return cos(angle); }
Fixed tan(Fixed angle);
Fixed sqrt(Fixed value);
Fixed abs(Fixed value);

Matrix3 matrix3Identity();
Matrix3 matrix3Transpose(const Matrix3& m);

Quaternion quatIdentity();
// The rotation matrix of a unit quaternion in the row-vector convention (rows are the images
// of the axes; translation zero, column 3 (0, 0, 0, 1.0)). Agrees with quatRotateVector.
Matrix4 quatToMatrix(Quaternion q);
// q v q* by Quaternion::multiply: the vector turned by the unit quaternion q.
Vec3 quatRotateVector(Quaternion q, Vec3 v);
// Spherical interpolation from a (t = 0) to b (t = 1.0) along the shorter arc (b is negated
// when the two are more than a half turn apart). When they are nearly equal (their dot product
// within 2^-14 of 1.0) the interpolation is linear. t outside [0, 1.0] is clamped.
Quaternion quatSlerp(Quaternion a, Quaternion b, Fixed t);

Matrix4 matrixIdentity();
// Rotations by angle radians, each turning one axis toward the next: about X, +y toward +z;
// about Y, +z toward +x; about Z, +x toward +y.
Matrix4 matrixRotationX(Fixed angle);
Matrix4 matrixRotationY(Fixed angle);
Matrix4 matrixRotationZ(Fixed angle);
Matrix4 matrixTranslation(Vec3 offset);
Matrix4 matrixScaling(Vec3 factors);
// The same, multiplied in front of m (m := R x m): the new operation applies to a point before
// what m already does. Identity, then a translation, a rotation and a scale each multiplied in
// front, scales first, turns next and places last.
void matrixRotateX(Matrix4& m, Fixed angle);
void matrixRotateY(Matrix4& m, Fixed angle);
void matrixRotateZ(Matrix4& m, Fixed angle);
void matrixTranslate(Matrix4& m, Vec3 offset);
void matrixScale(Matrix4& m, Vec3 factors);
void matrixScale(Matrix4& m, Fixed factor);

// The placement of a camera at eye looking at target: forward := (target - eye) normalised,
// up' := up less its component along forward, normalised (both rounded to the nearest unit
// vector, so a camera looking along an axis gets exact axes), right := up' x forward (usual
// notation); rows right, up', forward, eye; column 3 (0, 0, 0, 1.0). The camera looks along its
// local +z with +y up and +x right; the view matrix is the rigid inverse of this. When eye and
// target coincide, or up lies along the view, the degenerate axes are zero (no division).
Matrix4 lookAt(Vec3 eye, Vec3 target, Vec3 up);

// A perspective projection for a viewport height x width (as Fixed counts, height first) and
// a vertical field of view fov (radians): x scale cot(fov / 2) x height / width, y scale
// cot(fov / 2), w := z. Depth z/w is 0 at the near plane and 1.0 at the far plane (the device
// remaps it for GL). Values that do not fit (zero width, near equal to far, a field of view
// near 0) saturate.
Matrix4 perspective(Fixed height, Fixed width, Fixed fov, Fixed nearZ, Fixed farZ);

// An orthographic projection with x from left to right onto -1.0..1.0 and y from bottom to
// top onto -1.0..1.0 (top 0 and bottom the screen height give pixels with y downward).
// The depth range reaches near in front of the plane z = 0 and far behind it: depth 0 at
// z = -near, 1.0 at z = far, so 2D drawing at z = 0 always lies inside it. w stays 1.0.
// A zero extent saturates.
Matrix4 orthographic(Fixed left, Fixed right, Fixed top, Fixed bottom, Fixed nearZ, Fixed farZ);

// The inverse of a rotation-plus-translation matrix: the upper 3 x 3 transposed and the
// translation := minus the old translation dotted with each axis row. Column 3 becomes
// (0, 0, 0, 1.0). Exact only for rigid matrices; other input gives the same formula's result.
Matrix4 invertRigid(const Matrix4& m);

// (x, y, z, 1) x m without the division by w: the translation applies.
Vec3 transformPoint(const Matrix4& m, Vec3 point);
// (x, y, z, 0) x m: the upper 3 x 3 only.
Vec3 transformDirection(const Matrix4& m, Vec3 direction);
// (x, y, z, w) x m, all four columns.
Vec4 transformVec4(const Matrix4& m, Vec4 v);

}  // namespace FixedMath
