/*
 * Works out joint turns from a designed pose in two stages. resolvePose copies the trunk, head and
 * arm turns into a frame, bends each leg in closed form so its ankle lands on its target, then
 * lets a numeric search adjust an arm that has a point to touch. That search calls placeFigure for
 * all six builds on every trial, so the trunk must already be in the frame when it starts. The
 * frame is shared scratch space throughout: the solvers write their node turns straight into it.
 */
#include "tools/sampledata/FigurePose.h"

#include <algorithm>
#include <cmath>

Quat quatMultiply(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat quatConjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

Quat quatSlerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so a negative dot product means the blend would take the
    // long way round; negating b turns it back.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - t, wb = t;
    // Close to d = 1 sin(angle) goes to zero and rounding can push d past 1, where acos gives NaN.
    // The plain linear weights serve there: 0.9995 is a turn of about 3.6 degrees, small enough
    // that the difference doesn't show.
    if (d < 0.9995f) {
        const float angle = std::acos(d);
        wa = std::sin(wa * angle) / std::sin(angle);
        wb = std::sin(wb * angle) / std::sin(angle);
    }
    Quat r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    // The linear weights leave the result slightly shorter than 1, and later products assume unit
    // length. With unit inputs and d not negative the length can't be zero.
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / length, r.y / length, r.z / length, r.w / length};
}

// Holds for unit quaternions only, since the conjugate stands in for the inverse; another length
// would scale v by its square.
V3 quatRotate(Quat q, V3 v) {
    const Quat r = quatMultiply(quatMultiply(q, Quat{v.x, v.y, v.z, 0.0f}), quatConjugate(q));
    return {r.x, r.y, r.z};
}

namespace {

Quat aboutX(float a) { return {std::sin(a * 0.5f), 0.0f, 0.0f, std::cos(a * 0.5f)}; }
Quat aboutY(float a) { return {0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f)}; }
Quat aboutZ(float a) { return {0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)}; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }
V3 lerp(V3 a, V3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }
Turn lerp(Turn a, Turn b, float t) {
    return {lerp(a.pitch, b.pitch, t), lerp(a.yaw, b.yaw, t), lerp(a.roll, b.roll, t)};
}

constexpr int kSmallestBuild = 3;   // BunnyGirl, 1.55 m

// The two-bone leg from the hip joint to the ankle target, both in the hips' frame: the thigh
// rolls toward the target and pitches forward, the knee bends back, and the foot turns back
// to flat in the root's frame.
void solveLeg(FigureFrame& f, int thigh, int shin, int foot, V3 target, Quat hipsTurn) {
    const FigureBuild& build = kFigureBuilds[kSmallestBuild];
    const float upper = std::sqrt(dot(figureJointLocal(shin, build), figureJointLocal(shin, build)));
    const float lower = std::sqrt(dot(figureJointLocal(foot, build), figureJointLocal(foot, build)));
    // Zero for a target straight below the hip joint, positive toward +x. Undoing this roll puts
    // the target in the x = 0 plane, which leaves a flat two-bone problem.
    const float roll = std::atan2(target.x, -target.y);
    const V3 inPlane = quatRotate(aboutZ(-roll), target);
    float reach = std::sqrt(inPlane.y * inPlane.y + inPlane.z * inPlane.z);
    // Keeps the triangle from closing up or going fully straight. An ankle target beyond the leg's
    // length isn't met: the leg points at it, almost straight, and falls short.
    reach = std::clamp(reach, std::fabs(upper - lower) + 1e-4f, upper + lower - 1e-4f);
    // Law of cosines for the knee's bend away from straight. Both bones are about 0.378 m here, so
    // with the hips level and dropped 0.1 m over resting feet the reach is 0.657 m, cosBend about
    // 0.51 and the bend about 60 degrees.
    const float cosBend = (reach * reach - upper * upper - lower * lower) / (2.0f * upper * lower);
    const float bend = std::acos(std::clamp(cosBend, -1.0f, 1.0f));
    const float direction = std::atan2(-inPlane.z, -inPlane.y);
    // The angle by which the thigh must pitch ahead of the hip-to-ankle line so that the shin,
    // bending back, ends on it. With equal bones it is half the bend, 30 degrees in the case
    // above.
    const float lead = std::atan2(lower * std::sin(bend), upper + lower * std::cos(bend));
    const Quat thighTurn = quatMultiply(aboutZ(roll), aboutX(direction + lead));
    const Quat shinTurn = aboutX(-bend);
    f.nodes[thigh].rotation = thighTurn;
    f.nodes[shin].rotation = shinTurn;
    // Undoes the hips', thigh's and shin's turns together, in the order the hierarchy applies
    // them. The root's yaw is left out, so the foot still turns with the figure.
    f.nodes[foot].rotation = quatConjugate(quatMultiply(quatMultiply(hipsTurn, thighTurn), shinTurn));
}

// The arm turns a reach adjusts: upper arm (3), forearm (2), hand (2).
constexpr int kArmParameters = 7;
// A joint one radian from its given turn costs as much as a 2 cm miss on one axis of one build.
// This also settles the choice among the many arm turns that reach the same point.
constexpr float kPreferenceWeight = 0.02f;   // how strongly the given turns hold against the reach

// The forearm's roll and the hand's yaw aren't parameters and are set to zero, so a pose that asks
// for a reach loses whatever it gave for those two.
void setArm(FigureFrame& f, int upper, int fore, int hand, const float p[kArmParameters]) {
    f.nodes[upper].rotation = quatOf({p[0], p[1], p[2]});
    f.nodes[fore].rotation = quatOf({p[3], p[4], 0.0f});
    f.nodes[hand].rotation = quatOf({p[5], 0.0f, p[6]});
}

// Least squares over all six builds (Gauss-Newton, damped): the end node at the target, the
// turns near where they started.
void reach(FigureFrame& f, int upper, int fore, int hand, int end, V3 target, Turn u, Turn fo, Turn h) {
    const float start[kArmParameters] = {u.pitch, u.yaw, u.roll, fo.pitch, fo.yaw, h.pitch, h.roll};
    float p[kArmParameters];
    std::copy(start, start + kArmParameters, p);
    // Three coordinates of the miss for each build, then one preference per parameter: 25 in all.
    constexpr int kResiduals = 6 * 3 + kArmParameters;
    auto residuals = [&](const float q[kArmParameters], float r[kResiduals]) {
        // Each evaluation overwrites the arm in f, so after the loop f may hold a rejected trial.
        setArm(f, upper, fore, hand, q);
        for (int b = 0; b < 6; ++b) {
            const V3 d = placeFigure(f, kFigureBuilds[b]).at[end] - target;
            r[b * 3] = d.x;
            r[b * 3 + 1] = d.y;
            r[b * 3 + 2] = d.z;
        }
        for (int i = 0; i < kArmParameters; ++i) r[18 + i] = kPreferenceWeight * (q[i] - start[i]);
    };
    float damping = 1e-3f;
    for (int iteration = 0; iteration < 40; ++iteration) {
        float r[kResiduals], jac[kResiduals][kArmParameters];
        residuals(p, r);
        for (int i = 0; i < kArmParameters; ++i) {
            float q[kArmParameters], rq[kResiduals];
            std::copy(p, p + kArmParameters, q);
            // Forward difference, in radians. A much smaller step would be lost in the rounding of
            // single precision.
            q[i] += 1e-3f;
            residuals(q, rq);
            for (int k = 0; k < kResiduals; ++k) jac[k][i] = (rq[k] - r[k]) / 1e-3f;
        }
        // (J^T J + damping) step = -J^T r, by elimination with partial pivoting.
        float a[kArmParameters][kArmParameters + 1] = {};
        for (int i = 0; i < kArmParameters; ++i) {
            for (int j = 0; j < kArmParameters; ++j)
                for (int k = 0; k < kResiduals; ++k) a[i][j] += jac[k][i] * jac[k][j];
            // Together with the preference rows this keeps the matrix invertible even when a
            // parameter doesn't move the end node, as with the left hand's own turns.
            a[i][i] += damping;
            for (int k = 0; k < kResiduals; ++k) a[i][kArmParameters] -= jac[k][i] * r[k];
        }
        for (int c = 0; c < kArmParameters; ++c) {
            int pivot = c;
            for (int i = c + 1; i < kArmParameters; ++i)
                if (std::fabs(a[i][c]) > std::fabs(a[pivot][c])) pivot = i;
            for (int j = 0; j <= kArmParameters; ++j) std::swap(a[c][j], a[pivot][j]);
            for (int i = c + 1; i < kArmParameters; ++i) {
                const float m = a[i][c] / a[c][c];
                for (int j = c; j <= kArmParameters; ++j) a[i][j] -= m * a[c][j];
            }
        }
        float step[kArmParameters];
        for (int i = kArmParameters - 1; i >= 0; --i) {
            float s = a[i][kArmParameters];
            for (int j = i + 1; j < kArmParameters; ++j) s -= a[i][j] * step[j];
            step[i] = s / a[i][i];
        }
        float before = 0.0f, after = 0.0f, tried[kArmParameters], rt[kResiduals];
        for (int i = 0; i < kArmParameters; ++i) tried[i] = p[i] + step[i];
        residuals(tried, rt);
        for (int k = 0; k < kResiduals; ++k) {
            before += r[k] * r[k];
            after += rt[k] * rt[k];
        }
        // Only a step that lowers the total error is taken, and the next one is then bolder.
        // Otherwise p stays and the heavier damping makes the next try shorter and closer to plain
        // descent.
        if (after < before) {
            std::copy(tried, tried + kArmParameters, p);
            damping = std::max(1e-5f, damping * 0.3f);
        } else {
            damping *= 10.0f;
        }
    }
    // Puts the accepted parameters back over the last trial.
    setArm(f, upper, fore, hand, p);
}

}   // namespace

Quat quatOf(Turn t) { return quatMultiply(aboutY(t.yaw), quatMultiply(aboutX(t.pitch), aboutZ(t.roll))); }

BodyPose blendPoses(const BodyPose& a, const BodyPose& b, float t) {
    // Settles the reach flags, at exactly 0.5 in favour of b. A number added to BodyPose needs its
    // own line below, or it will jump half way instead of blending.
    BodyPose r = t < 0.5f ? a : b;
    r.root = lerp(a.root, b.root, t);
    // Angles blend as plain numbers without wrapping: from 3 to -3 radians the figure turns back
    // through 0, not the short way past pi.
    r.turn = lerp(a.turn, b.turn, t);
    r.pelvis = lerp(a.pelvis, b.pelvis, t);
    r.hips = lerp(a.hips, b.hips, t);
    r.spine = lerp(a.spine, b.spine, t);
    r.chest = lerp(a.chest, b.chest, t);
    r.head = lerp(a.head, b.head, t);
    r.extra = lerp(a.extra, b.extra, t);
    r.upperArmR = lerp(a.upperArmR, b.upperArmR, t);
    r.forearmR = lerp(a.forearmR, b.forearmR, t);
    r.handR = lerp(a.handR, b.handR, t);
    r.upperArmL = lerp(a.upperArmL, b.upperArmL, t);
    r.forearmL = lerp(a.forearmL, b.forearmL, t);
    r.handL = lerp(a.handL, b.handL, t);
    r.footR = lerp(a.footR, b.footR, t);
    r.footL = lerp(a.footL, b.footL, t);
    r.blade = lerp(a.blade, b.blade, t);
    r.handLAt = lerp(a.handLAt, b.handLAt, t);
    return r;
}

FigurePlaces placeFigure(const FigureFrame& frame, const FigureBuild& build) {
    FigurePlaces p;
    for (int n = 0; n < kFigNodeCount; ++n) {
        const NodePose& local = frame.nodes[n];
        // The offset is in metres and isn't scaled by the build, while the rest place is.
        const V3 rest = figureJointLocal(n, build) + local.offset;
        const int parent = kFigureNodes[n].parent;
        if (parent < 0) {
            p.at[n] = rest;
            p.turn[n] = local.rotation;
        } else {
            // Needs the parent's place and turn already done, which holds because kFigureNodes
            // lists parents first. The node's own turn moves only its children.
            p.at[n] = p.at[parent] + quatRotate(p.turn[parent], rest);
            p.turn[n] = quatMultiply(p.turn[parent], local.rotation);
        }
    }
    return p;
}

FigureFrame resolvePose(const BodyPose& pose) {
    // Nodes not set below, such as the hair and the racket, keep the identity turn and simply
    // follow their parents.
    FigureFrame f;
    f.nodes[kFigRoot] = {aboutY(pose.turn), pose.root};
    const Quat hipsTurn = quatOf(pose.hips);
    f.nodes[kFigHips] = {hipsTurn, pose.pelvis};
    f.nodes[kFigSpine].rotation = quatOf(pose.spine);
    f.nodes[kFigChest].rotation = quatOf(pose.chest);
    f.nodes[kFigHead].rotation = quatOf(pose.head);
    f.nodes[kFigExtra].rotation = quatOf(pose.extra);
    f.nodes[kFigUpperArmR].rotation = quatOf(pose.upperArmR);
    f.nodes[kFigForearmR].rotation = quatOf(pose.forearmR);
    f.nodes[kFigHandR].rotation = quatOf(pose.handR);
    f.nodes[kFigUpperArmL].rotation = quatOf(pose.upperArmL);
    f.nodes[kFigForearmL].rotation = quatOf(pose.forearmL);
    f.nodes[kFigHandL].rotation = quatOf(pose.handL);

    // The ankle targets in the hips' frame, for the smallest build.
    const FigureBuild& small = kFigureBuilds[kSmallestBuild];
    // In the root's frame, as are the ankles below, so the figure's place and yaw drop out of the
    // leg solution.
    const V3 hipsAt = figureJointLocal(kFigHips, small) + pose.pelvis;
    const struct {
        int thigh, shin, foot;
        V3 offset;
    } legs[2] = {{kFigThighR, kFigShinR, kFigFootR, pose.footR}, {kFigThighL, kFigShinL, kFigFootL, pose.footL}};
    for (const auto& leg : legs) {
        const V3 hipJoint = hipsAt + quatRotate(hipsTurn, figureJointLocal(leg.thigh, small));
        const V3 ankle = figureJoint(leg.foot, small) + leg.offset;
        // solveLeg wants the vector from hip joint to ankle as the hips see it, hence the inverse
        // of their turn.
        solveLeg(f, leg.thigh, leg.shin, leg.foot, quatRotate(quatConjugate(hipsTurn), ankle - hipJoint), hipsTurn);
    }
    // reach compares against placeFigure's model-space places, so targets given in the root's
    // frame are turned and moved the same way first.
    auto inModel = [&pose](V3 v) { return pose.root + quatRotate(aboutY(pose.turn), v); };
    if (pose.reachBlade)
        reach(f, kFigUpperArmR, kFigForearmR, kFigHandR, kFigSwing, inModel(pose.blade), pose.upperArmR, pose.forearmR,
              pose.handR);
    if (pose.reachHandL)
        reach(f, kFigUpperArmL, kFigForearmL, kFigHandL, kFigHandL, inModel(pose.handLAt), pose.upperArmL,
              pose.forearmL, pose.handL);
    return f;
}
