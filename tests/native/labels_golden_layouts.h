// Final label centres of the fixed layouts of labels_golden_test.cpp, as the
// plain spreading pass computed them once (that test prints them in this form
// when they differ). Every build must give exactly these bits.
#pragma once

// Holds the expected results the golden test compares bit for bit with what both spreading passes
// return. Row i is label i of the layout, so rows can't be sorted or merged, and each table needs
// one row per label. The values are hexadecimal floats because these spell a float's bits exactly;
// rounded decimals could fail the comparison. They depend on the test's seeds, names, angles and
// order of random draws, so changing any of those calls for new tables.
struct GoldenCentre {
  float x, y;
};

// Thirty labels jittered by up to 6 pixels around four anchors on a 900 by 700 map, without track
// avoidance. The first row reads as about (573.24, 686.01).
const GoldenCentre kBusyYardCentres[] = {
    {0x1.1e9f48p+9f, 0x1.57016ap+9f},
    {0x1.3fa224p+7f, 0x1.36c662p+9f},
    {0x1.eac204p+6f, 0x1.308e6cp+9f},
    {0x1.522322p+9f, 0x1.f97e2ap+8f},
    {0x1.1d59b6p+9f, 0x1.1a6bfcp+9f},
    {0x1.1d7dd4p+9f, 0x1.1c3afcp+9f},
    {0x1.23e03ep+7f, 0x1.588e6ep+9f},
    {0x1.1f8ad2p+7f, 0x1.308e6cp+9f},
    {0x1.1ff302p+9f, 0x1.2f9bd6p+9f},
    {0x1.746852p+9f, 0x1.cdd39ap+6f},
    {0x1.737024p+9f, 0x1.ee9d14p+3f},
    {0x1.53e72ap+9f, 0x1.10c148p+9f},
    {0x1.76c4aep+9f, 0x1.2dd39cp+6f},
    {0x1.135542p+7f, 0x1.3a8e6ep+9f},
    {0x1.77c258p+9f, 0x1.bba74p+5f},
    {0x1.20549p+7f, 0x1.268e6cp+9f},
    {0x1.17347ep+7f, 0x1.4e8e6ep+9f},
    {0x1.1d0a3cp+9f, 0x1.5428e4p+9f},
    {0x1.75e702p+9f, 0x1.7dd39cp+6f},
    {0x1.2b8ceap+7f, 0x1.308e6cp+9f},
    {0x1.1ce86ap+9f, 0x1.25d416p+9f},
    {0x1.1dd96p+9f, 0x1.433c4cp+9f},
    {0x1.1caa42p+9f, 0x1.396822p+9f},
    {0x1.1bb5c8p+9f, 0x1.52ffcap+9f},
    {0x1.2372a8p+9f, 0x1.186b56p+9f},
    {0x1.202c5p+9f, 0x1.4d1adp+9f},
    {0x1.53a274p+9f, 0x1.06bf24p+9f},
    {0x1.768dfap+9f, 0x1.1ba74p+5f},
    {0x1.196a9ap+9f, 0x1.194bb4p+9f},
    {0x1.20ab16p+7f, 0x1.448e6ep+9f},
};

// No shared anchors here: each label is placed on its own, up to a twentieth of the map outside
// it, so negative x values such as label 5's -15.75 belong.
const GoldenCentre kTracksAvoidedCentres[] = {
    {0x1.cfd66cp+8f, 0x1.d07b7p+8f},
    {0x1.b81bfcp+7f, 0x1.2b221cp+5f},
    {0x1.a9348ap+8f, 0x1.c16f4cp+6f},
    {0x1.1cc11ep+9f, 0x1.8e3a04p+7f},
    {0x1.30e57cp+8f, 0x1.5df326p+7f},
    {-0x1.f7e808p+3f, 0x1.5d0514p+5f},
    {0x1.681f4p+8f, 0x1.4b9472p+8f},
    {0x1.7387bcp+8f, 0x1.e7aa3p+4f},
    {0x1.a99dfcp+8f, 0x1.47b284p+7f},
    {0x1.06a59ep+9f, 0x1.8a00bp+8f},
    {0x1.67bc3cp+8f, 0x1.b8ed48p+6f},
    {-0x1.081198p+3f, 0x1.c7521ep+7f},
    {0x1.5f9d4p+8f, 0x1.3511d2p+8f},
    {0x1.0d38fep+7f, 0x1.c5f9f2p+8f},
    {0x1.384abep+9f, 0x1.60071p+8f},
    {0x1.0d85bep+8f, 0x1.37be92p+8f},
    {0x1.843p+5f, 0x1.0b6084p+3f},
    {0x1.10d1a2p+8f, 0x1.1a9276p+7f},
    {0x1.d62d5cp+6f, 0x1.adf848p+6f},
    {0x1.e84ebcp+7f, 0x1.549aa6p+7f},
};

// All twelve labels start on one point. Repeated rows are real results: labels 0, 8 and 9 end on
// the same centre.
const GoldenCentre kOneCrowdedAnchorCentres[] = {
    {0x1.629ae6p+9f, 0x1.9678ep+8f},
    {0x1.629ae6p+9f, 0x1.734b22p+8f},
    {0x1.64414cp+9f, 0x1.243fbep+8f},
    {0x1.629ae6p+9f, 0x1.1e78ep+8f},
    {0x1.629ae6p+9f, 0x1.4bf1b8p+8f},
    {0x1.629ae6p+9f, 0x1.86965ap+8f},
    {0x1.60f48p+9f, 0x1.243606p+8f},
    {0x1.629ae6p+9f, 0x1.5fa43cp+8f},
    {0x1.629ae6p+9f, 0x1.9678ep+8f},
    {0x1.629ae6p+9f, 0x1.9678ep+8f},
    {0x1.629ae6p+9f, 0x1.381a04p+8f},
    {0x1.629ae6p+9f, 0x1.1e78ep+8f},
};

// Anchors may lie a tenth of the map outside it, before up to 20 pixels of jitter, hence label 8's
// negative y.
const GoldenCentre kScaledOffTheMapCentres[] = {
    {0x1.6cc2a2p+6f, 0x1.96432ap+5f},
    {0x1.957ap+8f, 0x1.87470ep+8f},
    {0x1.5a2948p+8f, 0x1.f65b9ap+4f},
    {0x1.8245e8p+8f, 0x1.32911p+8f},
    {0x1.5c8fcp+6f, 0x1.024e7ep+7f},
    {0x1.8e6148p+8f, 0x1.a4b4a8p+8f},
    {0x1.41fa04p+6f, 0x1.c1c96cp+6f},
    {0x1.8cf7b8p+8f, 0x1.4d7bbap+8f},
    {0x1.66c29p+8f, -0x1.b3d00cp+4f},
    {0x1.99f7c8p+8f, 0x1.0e4e4cp+8f},
    {0x1.6e2618p+8f, 0x1.155e86p+8f},
    {0x1.817f64p+8f, 0x1.e56adcp+3f},
    {0x1.8ccbf8p+8f, 0x1.694d5ap+8f},
    {0x1.51a9ccp+8f, 0x1.66b2d4p+2f},
    {0x1.5aa876p+6f, 0x1.5ce51p+6f},
    {0x1.796ba8p+8f, 0x1.fc3c3cp+7f},
};
